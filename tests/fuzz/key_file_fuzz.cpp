// Loads the settings from an arbitrary settings.ini, as a person's editor or
// a damaged disk may leave it, through the Linux phone's key file, and
// checks what must hold whatever it holds: the texts stay terminated, and a
// save either leaves a file it cannot parse untouched or replaces it with
// one that loads back the same record.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/settings.h"
#include "engine/text.h"
#include "store/settings_store.h"

namespace {

[[noreturn]] void broken(const char* what) {
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

char home[] = "/dev/shm/vantorel-key-file-fuzz-XXXXXX";

void removeHome() {
  const std::string folder = std::string(home) + "/vantorel";
  for (const char* name : {"/settings.ini", ""})
    std::remove((folder + name).c_str());
  std::remove(home);
}

// A private configuration folder for the whole run, in memory where there
// is one: every save syncs the key file, which a disk makes slow.
const std::string& keyFile() {
  static const std::string path = [] {
    if (mkdtemp(home) == nullptr) {
      std::strcpy(home, "/tmp/vantorel-key-file-fuzz-XXXXXX");
      if (mkdtemp(home) == nullptr) broken("no temporary folder");
    }
    std::atexit(removeHome);
    setenv("XDG_CONFIG_HOME", home, 1);
    const std::string folder = std::string(home) + "/vantorel";
    if (mkdir(folder.c_str(), 0700) != 0) broken("no configuration folder");
    return folder + "/settings.ini";
  }();
  return path;
}

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool same(const ReplySettings& a, const ReplySettings& b) {
  return a.activated == b.activated && a.secondEnabled == b.secondEnabled &&
         a.ringsBeforeReply == b.ringsBeforeReply &&
         a.replyOnCancel == b.replyOnCancel && a.mainMode == b.mainMode &&
         std::u16string(a.mainText) == std::u16string(b.mainText) &&
         a.secondRings == b.secondRings &&
         a.secondReplyOnCancel == b.secondReplyOnCancel &&
         a.secondMode == b.secondMode &&
         std::u16string(a.secondText) == std::u16string(b.secondText);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::ofstream(keyFile(), std::ios::binary | std::ios::trunc) << input;

  resetReplySettings();
  loadSettings();
  if (replySettings.mainText[kReplyTextCapacity - 1] != 0 ||
      replySettings.secondText[kReplyTextCapacity - 1] != 0)
    broken("a text left unterminated");

  const ReplySettings loaded = replySettings;
  saveSettings();
  const std::string after = readAll(keyFile());
  if (after == input) return 0;  // not parsed, so not touched (or the same)
  resetReplySettings();
  copyText(replySettings.mainText, u"not loaded");
  replySettings.mainMode = 77;
  loadSettings();
  if (!same(replySettings, loaded)) broken("a save that does not load back");
  return 0;
}
