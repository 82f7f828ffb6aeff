/*
 * Helpers for the Windows tests: they locate and launch helper programs next to the test
 * executable, building a command line that the C runtime splits back into the same arguments, set
 * and remove per-user registry values under one fixed key, and hand out temporary file names.
 * parseOutbox checks and splits outbox text that readFile loaded, using unescape for two of its
 * four fields, while playCallScript writes a script to a fresh temporary file, runs the emulator's
 * play on it through runHelper and deletes the file.
 */
#include "tests/win32/support.h"

#include "platform/common/utf8.h"

namespace support {
namespace {

constexpr wchar_t kSmsKey[] = L"Software\\Vantorel Stand-ins\\SMS";

// Quotes one argument the way CommandLineToArgvW and the C runtime read it.
void appendQuoted(std::wstring* line, const std::wstring& arg) {
  *line += L'"';
  size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // A quote needs the backslashes before it doubled plus one more to escape it, so a\"b is
    // written as a\\\"b; backslashes before any other character stay as they are.
    if (c == L'"') backslashes = backslashes * 2 + 1;
    line->append(backslashes, L'\\');
    backslashes = 0;
    *line += c;
  }
  line->append(backslashes * 2, L'\\');
  *line += L'"';
}

// Undoes the four escapes \\, \n, \r and \t. A lone backslash at the end, or any other escaped
// character, makes it return false, and out then holds what was decoded so far.
bool unescape(const std::string& field, std::string* out) {
  out->clear();
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\') {
      *out += field[i];
      continue;
    }
    if (++i == field.size()) return false;
    switch (field[i]) {
      case '\\': *out += '\\'; break;
      case 'n': *out += '\n'; break;
      case 'r': *out += '\r'; break;
      case 't': *out += '\t'; break;
      default: return false;
    }
  }
  return true;
}

}  // namespace

std::wstring exeDirectory() {
  wchar_t path[MAX_PATH * 4];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
  std::wstring dir(path, n);
  // Keeps everything up to and including the last backslash or slash; with neither, npos plus one
  // wraps to 0 and the result is empty.
  return dir.substr(0, dir.find_last_of(L"\\/") + 1);
}

std::wstring freshTempPath(const wchar_t* tag) {
  // Shared by all threads of the process and incremented atomically, so together with the process
  // id each call yields a different name, even when test processes run side by side.
  static LONG counter = 0;
  wchar_t folder[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, folder);
  return std::wstring(folder) + L"vantorel-" + tag + L"-" +
         std::to_wstring(GetCurrentProcessId()) + L"-" +
         std::to_wstring(InterlockedIncrement(&counter)) + L".txt";
}

void setSmsKnob(const wchar_t* name, const std::wstring& value) {
  HKEY key;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kSmsKey, 0, nullptr, 0, KEY_SET_VALUE,
                      nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  // The byte count includes the terminating NUL that REG_SZ data carries: the value "5" is two
  // wide characters, four bytes. If the key cannot be opened or created, nothing is written and
  // nothing is reported.
  RegSetValueExW(key, name, 0, REG_SZ,
                 reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
}

void deleteSmsKnob(const wchar_t* name) {
  RegDeleteKeyValueW(HKEY_CURRENT_USER, kSmsKey, name);
}

HANDLE startHelper(const wchar_t* program,
                   const std::vector<std::wstring>& args) {
  const std::wstring path = exeDirectory() + program;
  std::wstring line;
  appendQuoted(&line, path);
  for (const std::wstring& arg : args) {
    line += L' ';
    appendQuoted(&line, arg);
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // CreateProcessW may modify the command-line buffer, so it gets the string's writable storage
  // rather than c_str(). The thread handle is closed at once; the caller owns the returned process
  // handle and must close it.
  if (!CreateProcessW(path.c_str(), &line[0], nullptr, nullptr, FALSE, 0,
                      nullptr, nullptr, &startup, &process))
    return nullptr;
  ::CloseHandle(process.hThread);
  return process.hProcess;
}

bool runHelper(const wchar_t* program, const std::vector<std::wstring>& args,
               DWORD* exitCode, DWORD timeoutMs) {
  const HANDLE process = startHelper(program, args);
  if (process == nullptr) return false;
  bool ended = WaitForSingleObject(process, timeoutMs) == WAIT_OBJECT_0;
  // On timeout the process is killed with exit code 99 and awaited, so GetExitCodeProcess reads a
  // final code rather than STILL_ACTIVE; the function still returns false.
  if (!ended) {
    TerminateProcess(process, 99);
    WaitForSingleObject(process, INFINITE);
  }
  GetExitCodeProcess(process, exitCode);
  ::CloseHandle(process);
  return ended;
}

bool readFile(const std::wstring& path, std::string* bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE |
                                FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bytes->clear();
  char buffer[65536];
  DWORD got = 0;
  bool ok = true;
  // The loop stops at end of file, where ReadFile succeeds with zero bytes, or on a failed read,
  // whose result is then returned.
  while ((ok = ReadFile(file, buffer, sizeof buffer, &got, nullptr)) &&
         got > 0)
    bytes->append(buffer, got);
  ::CloseHandle(file);
  return ok;
}

bool parseOutbox(const std::string& bytes, std::vector<OutboxRecord>* records,
                 std::string* error) {
  records->clear();
  // An empty outbox passes and yields no records. Requiring a final line feed means the find below
  // always finds one, so end is never npos.
  if (!bytes.empty() && bytes.back() != '\n') {
    *error = "the outbox does not end with a line feed";
    return false;
  }
  size_t at = 0;
  for (int lineNo = 1; at < bytes.size(); ++lineNo) {
    const size_t end = bytes.find('\n', at);
    const std::string line = bytes.substr(at, end - at);
    at = end + 1;
    std::vector<std::string> fields;
    size_t from = 0;
    // Splits on every tab, so N tabs give N+1 fields: "a\tb\tc\td" yields four, while "a\tb" is
    // reported as "2 fields".
    for (;;) {
      const size_t tab = line.find('\t', from);
      fields.push_back(line.substr(from, tab - from));
      if (tab == std::string::npos) break;
      from = tab + 1;
    }
    const std::string where = "line " + std::to_string(lineNo) + ": ";
    if (fields.size() != 4) {
      *error = where + std::to_string(fields.size()) + " fields";
      return false;
    }
    OutboxRecord record;
    record.stamp = fields[0];
    record.size = fields[2];
    if (!unescape(fields[1], &record.destination) ||
        !unescape(fields[3], &record.text)) {
      *error = where + "a bad escape";
      return false;
    }
    // Checked on the raw line, so an escaped \r in a field is accepted while an actual
    // carriage-return byte is rejected.
    if (line.find('\r') != std::string::npos) {
      *error = where + "a raw carriage return";
      return false;
    }
    records->push_back(record);
  }
  return true;
}

bool isTimestamp(const std::string& t) {
  // 0123456789012345678901 2
  // YYYY-MM-DD HH:MM:SS.mmm
  if (t.size() != 23) return false;
  for (size_t i = 0; i < t.size(); ++i) {
    const char expected = i == 4 || i == 7   ? '-'
                          : i == 10          ? ' '
                          : i == 13 || i == 16 ? ':'
                          : i == 19          ? '.'
                                             : '0';
    if (expected == '0' ? (t[i] < '0' || t[i] > '9') : t[i] != expected)
      return false;
  }
  // stoi always sees two digits here, because the loop above has already checked each position.
  const auto num = [&](size_t at, size_t n) {
    return std::stoi(t.substr(at, n));
  };
  // Month 1 to 12, day 1 to 31, hour up to 23, minute up to 59 and second up to 60; the
  // milliseconds only need to be three digits.
  return num(5, 2) >= 1 && num(5, 2) <= 12 && num(8, 2) >= 1 &&
         num(8, 2) <= 31 && num(11, 2) <= 23 && num(14, 2) <= 59 &&
         num(17, 2) <= 60;
}

bool playCallScript(const std::string& script, DWORD* exitCode) {
  const std::wstring path = freshTempPath(L"script");
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool complete =
      WriteFile(file, script.data(), static_cast<DWORD>(script.size()),
                &written, nullptr) != 0 &&
      written == script.size();
  ::CloseHandle(file);
  // Prefixing L"" makes the macro's string literal wide by concatenation. The emulator runs only
  // when the whole script was written, and the temporary file is deleted whether or not it ran.
  const bool ran = complete && runHelper(L"" PHONE_EMULATOR, {L"play", path},
                                         exitCode);
  DeleteFileW(path.c_str());
  return ran;
}

std::string toUtf8(const std::wstring& text) {
  // Each wchar_t, a UTF-16 code unit on Windows, is copied into a char16_t before conversion.
  return utf8FromUtf16(std::u16string(text.begin(), text.end()));
}

}  // namespace support
