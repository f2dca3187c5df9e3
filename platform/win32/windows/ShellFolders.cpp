/*
 * Redirects the application-data folders by rewriting their values under the shell-folder key of
 * the registry, and can put the earlier values back. A folder id is first mapped to a registry
 * root and value name, then the present value is read and kept once, and then the new or kept
 * value is written. The kept values live in a static map for the life of the process, under the
 * same mutex that covers the registry work. Nothing restores them at exit, so a caller passes a
 * null path to undo its change.
 */
#include "platform/win32/headless.h"

#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

// Where the shell reads the folders from: a value per folder under the user's (or the machine's) shell-folder key.
constexpr const char* userShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

struct FolderSetting {
  HKEY root;
  const char* valueName;
};

FolderSetting settingOf(int csidl) {
  switch (csidl) {
    case CSIDL_APPDATA:
      return {HKEY_CURRENT_USER, "AppData"};
    case CSIDL_COMMON_APPDATA:
      return {HKEY_LOCAL_MACHINE, "Common AppData"};
    default:
      throw std::invalid_argument("Headless_SetFolderPath: a folder id other than the application-data folders");
  }
}

// RRF_NOEXPAND returns references such as %USERPROFILE% as written, so that giving the value back
// restores the same text. An empty optional stands for no value, which writeSetting answers by
// deleting it.
std::optional<std::string> readSetting(const FolderSetting& setting) {
  char value[MAX_PATH * 2] = {};
  DWORD size = sizeof value;
  if (RegGetValueA(setting.root, userShellFolders, setting.valueName, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ |
                                                                           RRF_NOEXPAND, nullptr, value, &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  return std::string(value);
}

void writeSetting(const FolderSetting& setting, const std::optional<std::string>& value) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(setting.root, userShellFolders, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    throw std::runtime_error("Headless_SetFolderPath: the shell-folder settings cannot be opened");
  }
  LSTATUS status = ERROR_SUCCESS;
  if (value) {
    // The size includes the terminating zero, as registry strings need.
    status = RegSetValueExA(key, setting.valueName, 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(value->c_str()),
                            static_cast<DWORD>(value->size() + 1));
  } else {
    RegDeleteValueA(key, setting.valueName);
  }
  // Closed before the throw below, so a failed write leaks no key.
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) throw std::runtime_error("Headless_SetFolderPath: the folder cannot be set");
}

}  // namespace

void Headless_SetFolderPath(int csidl, LPCSTR path) {
  static std::mutex mutex;
  // The settings found before the first change, given back when a folder is unset.
  static std::map<int, std::optional<std::string>> original;
  std::lock_guard<std::mutex> lock(mutex);
  const FolderSetting setting = settingOf(csidl);
  if (!original.count(csidl)) original[csidl] = readSetting(setting);
  writeSetting(setting, path ? std::optional<std::string>(path) : original[csidl]);
}
