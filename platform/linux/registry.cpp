// The registry over the key file: each key is a group named by its full
// path ("HKEY_LOCAL_MACHINE\SOFTWARE\Zerv\QRL"), each value a line that
// keeps its type and its exact bytes in the most readable form that holds
// them:
//   Rings number=dword:00000002         REG_DWORD of 4 bytes
//   Message text=sz:Call you back       REG_SZ: UTF-16 text and one terminator
//   Odd=hex(1):41,00,42                 anything else, byte by byte
// Every call reads the file anew and every change rewrites it in one step,
// unless a batch holds the file (key_file.h).
// A file that cannot be parsed is never overwritten: every call on it fails.
#include <glib.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/linux/key_file.h"
#include "platform/registry.h"

namespace plat {
struct RegistryKeyObject {
  std::string path;  // the group's name
};
}  // namespace plat

namespace {

constexpr plat::LSTATUS kInvalidParameter = 87;
constexpr plat::LSTATUS kInvalidData = 13;
constexpr plat::LSTATUS kBadDatabase = 1009;  // ERROR_BADDB
constexpr plat::LSTATUS kWriteFault = 29;
constexpr char kRoot[] = "HKEY_LOCAL_MACHINE";

std::mutex openKeysLock;
std::set<plat::HKEY>& openKeys() {
  static auto* keys = new std::set<plat::HKEY>();
  return *keys;
}

// The path of `key`, or false for a handle that is neither the root nor open.
bool pathOf(plat::HKEY key, std::string* path) {
  if (key == plat::HKEY_LOCAL_MACHINE) {
    *path = kRoot;
    return true;
  }
  const std::lock_guard<std::mutex> hold(openKeysLock);
  if (openKeys().count(key) == 0) return false;
  *path = key->path;
  return true;
}

std::string utf8(const char16_t* text) {
  if (text == nullptr) return std::string();
  gchar* converted = g_utf16_to_utf8(reinterpret_cast<const gunichar2*>(text),
                                     -1, nullptr, nullptr, nullptr);
  if (converted == nullptr) return std::string();
  std::string result(converted);
  g_free(converted);
  return result;
}

// A name the key file can hold as it is, so that it reads back the same.
bool isKeepableName(const std::string& name, bool isPath) {
  if (name.empty() || name[0] == '#' || name.front() == ' ' ||
      name.back() == ' ')
    return false;
  for (const char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == '[' || c == ']' ||
        (!isPath && c == '='))
      return false;
  return true;
}

// "SOFTWARE\\Zerv\\QRL" under `base`; false when the subkey cannot be kept.
bool joinPath(const std::string& base, const char16_t* subKey,
              std::string* path) {
  *path = base;
  if (subKey == nullptr || subKey[0] == 0) return true;
  const std::string sub = utf8(subKey);
  if (sub.empty() || !isKeepableName(sub, true) || sub.front() == '\\' ||
      sub.back() == '\\' || sub.find("\\\\") != std::string::npos)
    return false;
  *path += "\\" + sub;
  return true;
}

bool sameIgnoringCase(const std::string& a, const std::string& b) {
  return g_ascii_strcasecmp(a.c_str(), b.c_str()) == 0;
}

// The group that holds the key, in the spelling the file has; empty when
// there is none.
std::string findGroup(GKeyFile* file, const std::string& path) {
  std::string found;
  gchar** groups = g_key_file_get_groups(file, nullptr);
  for (gchar** g = groups; *g != nullptr; ++g)
    if (sameIgnoringCase(*g, path)) {
      found = *g;
      break;
    }
  g_strfreev(groups);
  return found;
}

// A key exists as a group of its own or as a level above another key.
bool keyExists(GKeyFile* file, const std::string& path) {
  if (sameIgnoringCase(path, kRoot)) return true;
  bool exists = false;
  gchar** groups = g_key_file_get_groups(file, nullptr);
  for (gchar** g = groups; *g != nullptr && !exists; ++g) {
    const std::string group = *g;
    exists = sameIgnoringCase(group, path) ||
             (group.size() > path.size() && group[path.size()] == '\\' &&
              sameIgnoringCase(group.substr(0, path.size()), path));
  }
  g_strfreev(groups);
  return exists;
}

std::string findValueName(GKeyFile* file, const std::string& group,
                          const std::string& name) {
  std::string found;
  gchar** keys = g_key_file_get_keys(file, group.c_str(), nullptr, nullptr);
  if (keys == nullptr) return found;
  for (gchar** k = keys; *k != nullptr; ++k)
    if (sameIgnoringCase(*k, name)) {
      found = *k;
      break;
    }
  g_strfreev(keys);
  return found;
}

plat::LSTATUS statusOf(const linuxdev::KeyFile& keys) {
  switch (keys.state) {
    case linuxdev::KeyFileState::loaded:
    case linuxdev::KeyFileState::missing:
      return plat::ERROR_SUCCESS;
    case linuxdev::KeyFileState::unreadable:
      return plat::ERROR_ACCESS_DENIED;
    case linuxdev::KeyFileState::broken:
      break;
  }
  return kBadDatabase;
}

std::string hexBytes(const uint8_t* bytes, uint32_t size) {
  std::string text;
  char pair[4];
  for (uint32_t i = 0; i < size; ++i) {
    std::snprintf(pair, sizeof pair, i == 0 ? "%02x" : ",%02x", bytes[i]);
    text += pair;
  }
  return text;
}

// The text of a REG_SZ that is one valid UTF-16 text and its terminator.
bool plainText(const uint8_t* bytes, uint32_t size, std::string* text) {
  if (size < 2 || size % 2 != 0) return false;
  const uint32_t units = size / 2;
  std::vector<gunichar2> text16(units);
  for (uint32_t i = 0; i < units; ++i)
    text16[i] = static_cast<gunichar2>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  for (uint32_t i = 0; i + 1 < units; ++i)
    if (text16[i] == 0) return false;
  if (text16[units - 1] != 0) return false;
  gchar* converted = g_utf16_to_utf8(text16.data(), units - 1, nullptr,
                                     nullptr, nullptr);
  if (converted == nullptr) return false;  // an unpaired surrogate
  *text = converted;
  g_free(converted);
  return true;
}

// Writes the value's line.
void storeValue(GKeyFile* file, const std::string& group,
                const std::string& name, uint32_t type, const uint8_t* bytes,
                uint32_t size) {
  std::string text;
  if (type == plat::REG_DWORD && size == 4) {
    char line[16];
    std::snprintf(line, sizeof line, "dword:%02x%02x%02x%02x", bytes[3],
                  bytes[2], bytes[1], bytes[0]);
    g_key_file_set_value(file, group.c_str(), name.c_str(), line);
  } else if (type == plat::REG_SZ && plainText(bytes, size, &text)) {
    // set_string escapes line breaks, tabs, backslashes and a leading blank.
    g_key_file_set_string(file, group.c_str(), name.c_str(),
                          ("sz:" + text).c_str());
  } else {
    g_key_file_set_value(
        file, group.c_str(), name.c_str(),
        ("hex(" + std::to_string(type) + "):" + hexBytes(bytes, size)).c_str());
  }
}

int hexDigit(char c) {
  return g_ascii_xdigit_value(c);
}

// The value's type and bytes from its line; false when the line is none of
// the three forms.
bool parseValue(GKeyFile* file, const std::string& group,
                const std::string& name, uint32_t* type,
                std::vector<uint8_t>* bytes) {
  gchar* raw = g_key_file_get_string(file, group.c_str(), name.c_str(), nullptr);
  if (raw == nullptr) return false;
  const std::string line = raw;
  g_free(raw);
  bytes->clear();
  if (line.compare(0, 6, "dword:") == 0) {
    const std::string digits = line.substr(6);
    if (digits.empty() || digits.size() > 8) return false;
    uint32_t value = 0;
    for (const char c : digits) {
      if (hexDigit(c) < 0) return false;
      value = value << 4 | static_cast<uint32_t>(hexDigit(c));
    }
    *type = plat::REG_DWORD;
    for (int i = 0; i < 4; ++i) bytes->push_back(static_cast<uint8_t>(value >> (8 * i)));
    return true;
  }
  if (line.compare(0, 3, "sz:") == 0) {
    glong units = 0;
    gunichar2* text16 = g_utf8_to_utf16(line.c_str() + 3, -1, nullptr, &units,
                                        nullptr);
    if (text16 == nullptr) return false;
    for (glong i = 0; i <= units; ++i) {  // with the terminator
      bytes->push_back(static_cast<uint8_t>(text16[i]));
      bytes->push_back(static_cast<uint8_t>(text16[i] >> 8));
    }
    g_free(text16);
    *type = plat::REG_SZ;
    return true;
  }
  if (line.compare(0, 4, "hex(") == 0) {
    const size_t close = line.find("):");
    if (close == std::string::npos || close == 4 || close > 14) return false;
    uint64_t number = 0;
    for (size_t i = 4; i < close; ++i) {
      if (!g_ascii_isdigit(line[i])) return false;
      number = number * 10 + static_cast<uint64_t>(line[i] - '0');
    }
    if (number > 0xFFFFFFFFu) return false;
    const std::string list = line.substr(close + 2);
    for (size_t i = 0; i < list.size(); i += 3) {
      if (i + 2 > list.size() || hexDigit(list[i]) < 0 ||
          hexDigit(list[i + 1]) < 0 ||
          (i + 2 < list.size() && list[i + 2] != ','))
        return false;
      bytes->push_back(
          static_cast<uint8_t>(hexDigit(list[i]) << 4 | hexDigit(list[i + 1])));
    }
    if (!list.empty() && list.back() == ',') return false;
    *type = static_cast<uint32_t>(number);
    return true;
  }
  return false;
}

plat::LSTATUS openKey(const std::string& path, plat::HKEY* result) {
  auto key = std::make_unique<plat::RegistryKeyObject>();
  key->path = path;
  const std::lock_guard<std::mutex> hold(openKeysLock);
  *result = key.release();
  openKeys().insert(*result);
  return plat::ERROR_SUCCESS;
}

}  // namespace

namespace plat {

LSTATUS RegOpenKeyExW(HKEY hKey, const char16_t* lpSubKey, uint32_t ulOptions,
                      uint32_t /*samDesired*/, HKEY* phkResult) {
  std::string base, path;
  if (!pathOf(hKey, &base)) return ERROR_INVALID_HANDLE;
  if (phkResult == nullptr || ulOptions != 0 ||
      !joinPath(base, lpSubKey, &path))
    return kInvalidParameter;
  linuxdev::KeyFileUse use;
  linuxdev::KeyFile& keys = use.keys();
  if (keys.state == linuxdev::KeyFileState::missing) return ERROR_FILE_NOT_FOUND;
  if (statusOf(keys) != ERROR_SUCCESS) return statusOf(keys);
  if (!keyExists(keys.file, path)) return ERROR_FILE_NOT_FOUND;
  const std::string group = findGroup(keys.file, path);
  return openKey(group.empty() ? path : group, phkResult);
}

LSTATUS RegQueryValueExW(HKEY hKey, const char16_t* lpValueName,
                         uint32_t* lpReserved, uint32_t* lpType,
                         uint8_t* lpData, uint32_t* lpcbData) {
  std::string path;
  if (!pathOf(hKey, &path)) return ERROR_INVALID_HANDLE;
  if (lpReserved != nullptr || (lpData != nullptr && lpcbData == nullptr))
    return kInvalidParameter;
  linuxdev::KeyFileUse use;
  linuxdev::KeyFile& keys = use.keys();
  if (statusOf(keys) != ERROR_SUCCESS) return statusOf(keys);
  const std::string group = findGroup(keys.file, path);
  const std::string name =
      group.empty() ? std::string()
                    : findValueName(keys.file, group, utf8(lpValueName));
  if (name.empty()) return ERROR_FILE_NOT_FOUND;
  uint32_t type = 0;
  std::vector<uint8_t> bytes;
  if (!parseValue(keys.file, group, name, &type, &bytes)) return kInvalidData;
  if (lpType != nullptr) *lpType = type;
  const auto size = static_cast<uint32_t>(bytes.size());
  if (lpData != nullptr && size > *lpcbData) {
    *lpcbData = size;
    return ERROR_MORE_DATA;  // and lpData stays as it was
  }
  if (lpData != nullptr)
    for (uint32_t i = 0; i < size; ++i) lpData[i] = bytes[i];
  if (lpcbData != nullptr) *lpcbData = size;
  return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyExW(HKEY hKey, const char16_t* lpSubKey,
                        uint32_t Reserved, char16_t* /*lpClass*/,
                        uint32_t dwOptions, uint32_t /*samDesired*/,
                        const void* /*lpSecurityAttributes*/, HKEY* phkResult,
                        uint32_t* lpdwDisposition) {
  constexpr uint32_t kCreatedNewKey = 1, kOpenedExistingKey = 2;
  std::string base, path;
  if (!pathOf(hKey, &base)) return ERROR_INVALID_HANDLE;
  if (phkResult == nullptr || Reserved != 0 ||
      dwOptions != REG_OPTION_NON_VOLATILE || !joinPath(base, lpSubKey, &path))
    return kInvalidParameter;
  linuxdev::KeyFileUse use;
  linuxdev::KeyFile& keys = use.keys();
  if (statusOf(keys) != ERROR_SUCCESS) return statusOf(keys);
  std::string group = findGroup(keys.file, path);
  const bool existed = keyExists(keys.file, path);
  if (group.empty() && path != kRoot) {
    // An empty group: a key with no values yet.
    group = path;
    g_key_file_set_value(keys.file, group.c_str(), "x", "");
    g_key_file_remove_key(keys.file, group.c_str(), "x", nullptr);
    if (!use.save()) return kWriteFault;
  }
  if (lpdwDisposition != nullptr)
    *lpdwDisposition = existed ? kOpenedExistingKey : kCreatedNewKey;
  return openKey(group.empty() ? path : group, phkResult);
}

LSTATUS RegSetValueExW(HKEY hKey, const char16_t* lpValueName,
                       uint32_t Reserved, uint32_t dwType,
                       const uint8_t* lpData, uint32_t cbData) {
  std::string path;
  if (!pathOf(hKey, &path)) return ERROR_INVALID_HANDLE;
  const std::string wanted = utf8(lpValueName);
  if (Reserved != 0 || (lpData == nullptr && cbData != 0) ||
      !isKeepableName(wanted, false))
    return kInvalidParameter;
  linuxdev::KeyFileUse use;
  linuxdev::KeyFile& keys = use.keys();
  if (statusOf(keys) != ERROR_SUCCESS) return statusOf(keys);
  std::string group = findGroup(keys.file, path);
  if (group.empty()) {
    if (path == kRoot) return ERROR_ACCESS_DENIED;  // values live in keys
    if (!keyExists(keys.file, path)) return ERROR_FILE_NOT_FOUND;
    group = path;
  }
  std::string name = findValueName(keys.file, group, wanted);
  if (name.empty()) name = wanted;  // a new value keeps the caller's spelling
  storeValue(keys.file, group, name, dwType, lpData, cbData);
  return use.save() ? ERROR_SUCCESS : kWriteFault;
}

LSTATUS RegCloseKey(HKEY hKey) {
  if (hKey == HKEY_LOCAL_MACHINE) return ERROR_SUCCESS;
  {
    const std::lock_guard<std::mutex> hold(openKeysLock);
    if (openKeys().erase(hKey) == 0) return ERROR_INVALID_HANDLE;
  }
  delete hKey;
  return ERROR_SUCCESS;
}

}  // namespace plat
