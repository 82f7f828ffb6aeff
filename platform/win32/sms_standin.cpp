// SMS service stand-in: a message accepted for sending becomes one line of
// the outbox file. Format and configuration: docs/sms-outbox.md.
#include <cstdio>
#include <string>

#include "platform/common/sms_arguments.h"
#include "platform/standin/outbox_line.h"
#include "platform/win32/standin_settings.h"
#include "platform/win32/win32.h"

// The object holds only its list link: an SMS_HANDLE counts as open while its object is in
// openHandles.
struct plat::SmsObject {
  plat::SmsObject* next;  // the open handles form a list
};

namespace {

constexpr wchar_t kSettingsKey[] = L"Software\\Vantorel Stand-ins\\SMS";
constexpr wchar_t kDefaultOutboxName[] = L"sms-outbox.txt";
// Serialises appends from every process that uses the stand-in: under Wine a
// handle opened for FILE_APPEND_DATA does not append atomically, and lines
// of two processes were seen to overwrite each other.
constexpr wchar_t kOutboxMutexName[] = L"Local\\VantorelSmsOutbox";

// Guards openHandles: isOpen takes it shared, SmsOpen and SmsClose take it exclusive to push or
// unlink.
SRWLOCK handlesLock = SRWLOCK_INIT;
plat::SmsObject* openHandles = nullptr;

// Compares addresses only, walking the list from its head.
bool isOpen(plat::SmsObject* handle) {
  AcquireSRWLockShared(&handlesLock);
  bool found = false;
  for (plat::SmsObject* h = openHandles; h != nullptr && !found; h = h->next)
    found = h == handle;
  ReleaseSRWLockShared(&handlesLock);
  return found;
}

bool readSetting(const wchar_t* name, std::wstring* value) {
  return standin_settings::read(kSettingsKey, name, value);
}

// The Fail setting names one operation, compared without regard to case: Fail=SEND makes
// SmsSendMessage return E_FAIL while SmsOpen still succeeds. With no setting nothing fails.
bool failureConfigured(const wchar_t* which) {
  std::wstring value;
  return readSetting(L"Fail", &value) &&
         CompareStringOrdinal(value.c_str(), -1, which, -1, TRUE) ==
             CSTR_EQUAL;
}

std::wstring outboxPath() {
  std::wstring path;
  // An Outbox setting that is empty counts as unset, so the file goes beside the program.
  if (readSetting(L"Outbox", &path) && !path.empty()) return path;
  return standin_settings::besideProgram(kDefaultOutboxName);
}

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string toUtf8(const wchar_t* text, size_t units) {
  // Zero units return at once, since WideCharToMultiByte fails on a length of 0.
  if (units == 0) return std::string();
  const int n = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(units),
                                    nullptr, 0, nullptr, nullptr);
  // The first call only measures; when it fails, n is 0 and the result is an empty string, not an
  // error.
  std::string out(n > 0 ? n : 0, '\0');
  if (n > 0)
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(units), &out[0], n,
                        nullptr, nullptr);
  return out;
}

std::string outboxRecord(const wchar_t* destination, size_t destinationLength,
                         const std::wstring& text, uint32_t dataSize) {
  // Local time with milliseconds, 23 characters, well inside the 32-byte stamp.
  SYSTEMTIME now;
  GetLocalTime(&now);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04u-%02u-%02u %02u:%02u:%02u.%03u",
                unsigned{now.wYear}, unsigned{now.wMonth}, unsigned{now.wDay},
                unsigned{now.wHour}, unsigned{now.wMinute},
                unsigned{now.wSecond}, unsigned{now.wMilliseconds});
  return outboxLine(stamp, toUtf8(destination, destinationLength), dataSize,
                    toUtf8(text.data(), text.size()));
}

HRESULT appendToOutbox(const std::string& line) {
  // The named mutex is opened afresh on every call and closed before returning; the Local name
  // reaches every process in the same session.
  HANDLE mutex = CreateMutexW(nullptr, FALSE, kOutboxMutexName);
  if (mutex == nullptr) return HRESULT_FROM_WIN32(GetLastError());
  const DWORD waited = WaitForSingleObject(mutex, INFINITE);
  HRESULT result = E_FAIL;
  // WAIT_ABANDONED still grants ownership, so a process that died holding the mutex does not block
  // later appends. Any other wait result leaves E_FAIL.
  if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
    // The path is read under the mutex, so a changed Outbox setting applies from the next message.
    // OPEN_ALWAYS creates the file on first use, and FILE_APPEND_DATA alone puts each write at the
    // end.
    HANDLE file = CreateFileW(outboxPath().c_str(), FILE_APPEND_DATA,
                              FILE_SHARE_READ | FILE_SHARE_WRITE |
                                  FILE_SHARE_DELETE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      result = HRESULT_FROM_WIN32(GetLastError());
    } else {
      DWORD written = 0;
      const BOOL ok = WriteFile(file, line.data(),
                                static_cast<DWORD>(line.size()), &written,
                                nullptr);
      // A short write that WriteFile reports as successful leaves no error code, so it becomes
      // ERROR_WRITE_FAULT.
      result = ok && written == line.size()
                   ? S_OK
                   : HRESULT_FROM_WIN32(ok ? ERROR_WRITE_FAULT
                                           : GetLastError());
      ::CloseHandle(file);
    }
    ReleaseMutex(mutex);
  }
  ::CloseHandle(mutex);
  return result;
}

}  // namespace

namespace plat {

HRESULT SmsOpen(const char16_t* ptsMessageProtocol, uint32_t dwMessageModes,
                SMS_HANDLE* psmshHandle, HANDLE* phMessageAvailableEvent) {
  if (!sms_arguments::openable(ptsMessageProtocol, dwMessageModes,
                               psmshHandle, phMessageAvailableEvent))
    return E_INVALIDARG;
  if (failureConfigured(L"open")) return E_FAIL;

  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (event == nullptr) return HRESULT_FROM_WIN32(GetLastError());
  auto* handle = new SmsObject{nullptr};
  // Pushed onto the front of the list under the exclusive lock.
  AcquireSRWLockExclusive(&handlesLock);
  handle->next = openHandles;
  openHandles = handle;
  ReleaseSRWLockExclusive(&handlesLock);
  *psmshHandle = handle;
  *phMessageAvailableEvent = event;
  return S_OK;
}

// The service centre, validity, encoding and options are the network's
// business; the outbox records the destination and the text.
HRESULT SmsSendMessage(
    SMS_HANDLE smshHandle, const SMS_ADDRESS*,
    const SMS_ADDRESS* psmsaDestinationAddress, const SYSTEMTIME*,
    const uint8_t* pbData, uint32_t dwDataSize,
    const uint8_t* pbProviderSpecificData,
    uint32_t dwProviderSpecificDataSize, uint32_t, uint32_t,
    uint32_t* psmsmidMessageID) {
  size_t addressLength = 0;
  // Whether the handle is open is found here and passed in as a bool; checkSend picks the fault
  // and gives the destination's length for the record.
  switch (sms_arguments::checkSend(
      smshHandle != nullptr && isOpen(smshHandle), psmsaDestinationAddress,
      pbData, dwDataSize, pbProviderSpecificData, dwProviderSpecificDataSize,
      &addressLength)) {
    case sms_arguments::Fault::kHandle:
      return E_HANDLE;
    case sms_arguments::Fault::kArgument:
      return E_INVALIDARG;
    case sms_arguments::Fault::kNone:
      break;
  }
  // The configured failure comes after the argument checks, so bad arguments still give E_HANDLE
  // or E_INVALIDARG.
  if (failureConfigured(L"send")) return E_FAIL;

  // Little-endian units, read byte by byte: the data has no alignment.
  std::wstring text(dwDataSize / 2, L'\0');
  // An odd dwDataSize drops its last byte: 5 bytes give 2 units, while the record still gets the
  // full byte count.
  for (size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<wchar_t>(pbData[2 * i] | (pbData[2 * i + 1] << 8));

  const HRESULT result = appendToOutbox(
      outboxRecord(win32::wide(psmsaDestinationAddress->ptsAddress),
                   addressLength, text, dwDataSize));
  // Ids count from 1 across the process, atomically, and only messages that reached the outbox
  // take one.
  if (result == S_OK && psmsmidMessageID != nullptr) {
    static volatile LONG lastMessageId = 0;
    *psmsmidMessageID = static_cast<uint32_t>(
        InterlockedIncrement(&lastMessageId));
  }
  return result;
}

// Unlinks through a pointer to the link itself, so the head needs no case of its own. The object
// is deleted only after the lock is released; a handle not in the list, null included, gives
// E_HANDLE.
HRESULT SmsClose(SMS_HANDLE smshHandle) {
  AcquireSRWLockExclusive(&handlesLock);
  bool found = false;
  for (SmsObject** at = &openHandles; *at != nullptr; at = &(*at)->next) {
    if (*at == smshHandle) {
      *at = smshHandle->next;
      found = true;
      break;
    }
  }
  ReleaseSRWLockExclusive(&handlesLock);
  if (!found) return E_HANDLE;
  delete smshHandle;
  return S_OK;
}

}  // namespace plat
