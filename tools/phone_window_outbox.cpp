/*
 * Follows a text file of SMS records as it grows. Each poll takes the path from a settings value,
 * or else from a default found beside the program, and restarts the follower when the path
 * changes. It then reads from the follower's chosen offset to the end of the file. Records present
 * at the first read are dropped, and later ones are appended for the window. shownPath removes the
 * working folder from the path for display.
 */
#include "tools/phone_window_outbox.h"

#include "platform/win32/win32.h"

#include "platform/win32/standin_settings.h"

namespace {

const wchar_t kSmsKey[] = L"Software\\Vantorel Stand-ins\\SMS";
const wchar_t kDefaultOutboxName[] = L"sms-outbox.txt";
const wchar_t kProgramImage[] = L"vantorel.exe";
constexpr DWORD kReadChunk = 16384;

std::wstring findDefaultOutbox() {
  // The stand-in writes next to the program; look for it beside this window
  // and one folder up (the build puts the tools in a folder of their own).
  const std::wstring here = standin_settings::besideProgram(L"");
  // The two candidates are this program's folder and its parent.
  for (const std::wstring& folder : {here, here + L"..\\"}) {
    if (GetFileAttributesW((folder + kProgramImage).c_str()) !=
        INVALID_FILE_ATTRIBUTES)
      return folder + kDefaultOutboxName;
  }
  // When neither folder holds the program, the window's own folder is used.
  return here + kDefaultOutboxName;
}

}  // namespace

OutboxWatch::OutboxWatch() : defaultPath_(findDefaultOutbox()) {}

bool OutboxWatch::poll(std::vector<OutboxRecord>* fresh) {
  std::wstring path;
  // An empty value counts as none.
  if (!standin_settings::read(kSmsKey, L"Outbox", &path) || path.empty())
    path = defaultPath_;
  const bool moved = path != path_;
  if (moved) {
    path_ = path;
    // A fresh follower, so that no offset from the old file is applied to the new one.
    follower_ = OutboxFollower();
    primed_ = false;
  }
  // The sharing flags let the writer keep writing, renaming or deleting the file while it is read.
  HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    // Not there yet: everything it will hold is new.
    primed_ = true;
    return moved;
  }
  std::vector<OutboxRecord> records;
  LARGE_INTEGER size = {};
  if (GetFileSizeEx(file, &size)) {
    LARGE_INTEGER from = {};
    from.QuadPart = static_cast<LONGLONG>(
        follower_.readFrom(static_cast<uint64_t>(size.QuadPart)));
    if (SetFilePointerEx(file, from, nullptr, FILE_BEGIN)) {
      char buffer[kReadChunk];
      DWORD got = 0;
      while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        follower_.feed(buffer, got, &records);
    }
  }
  CloseHandle(file);
  // The first read is parsed to set the follower's place, but its records are dropped.
  if (!primed_) {
    primed_ = true;
    return moved;
  }
  fresh->insert(fresh->end(), records.begin(), records.end());
  return moved;
}

std::wstring OutboxWatch::shownPath() const {
  wchar_t full[MAX_PATH * 2] = {};
  wchar_t folder[MAX_PATH * 2] = {};
  const DWORD fullLength =
      GetFullPathNameW(path_.c_str(), MAX_PATH * 2, full, nullptr);
  DWORD folderLength = GetCurrentDirectoryW(MAX_PATH * 2, folder);
  if (fullLength == 0 || fullLength >= MAX_PATH * 2 || folderLength == 0 ||
      folderLength >= MAX_PATH * 2 - 1)
    return path_;
  if (folder[folderLength - 1] != L'\\') folder[folderLength++] = L'\\';
  // Windows names ignore case.
  if (fullLength > folderLength &&
      CompareStringOrdinal(full, static_cast<int>(folderLength), folder,
                           static_cast<int>(folderLength), TRUE) == CSTR_EQUAL)
    return std::wstring(full + folderLength, fullLength - folderLength);
  return std::wstring(full, fullLength);
}
