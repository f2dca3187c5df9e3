/*
 * Serves two application data folders from a table that the program fills in beforehand; a folder
 * with no path set, or whose path was removed by setting null, fails with E_FAIL.
 */
#include "platform/win32/headless.h"

#include <cstring>
#include <map>
#include <mutex>

namespace {

struct Folders {
  std::mutex mutex;
  std::map<int, std::string> pathById;
};

Folders& folders() {
  static Folders instance;
  return instance;
}

bool isKnownFolder(int csidl) { return csidl == CSIDL_APPDATA || csidl == CSIDL_COMMON_APPDATA; }

}  // namespace

void Headless_SetFolderPath(int csidl, LPCSTR path) {
  Folders& all = folders();
  std::lock_guard<std::mutex> lock(all.mutex);
  if (path == nullptr) {
    all.pathById.erase(csidl);
  } else {
    all.pathById[csidl] = path;
  }
}

HRESULT SHGetFolderPathA(HWND, int csidl, HANDLE, DWORD, LPSTR pszPath) {
  if (pszPath == nullptr || !isKnownFolder(csidl)) {
    return E_INVALIDARG;
  }
  pszPath[0] = '\0';
  Folders& all = folders();
  std::lock_guard<std::mutex> lock(all.mutex);
  const auto found = all.pathById.find(csidl);
  // A path of MAX_PATH characters is already too long, because the copy below includes the
  // terminating zero.
  if (found == all.pathById.end() || found->second.size() >= MAX_PATH) {
    return E_FAIL;
  }
  std::memcpy(pszPath, found->second.c_str(), found->second.size() + 1);
  return S_OK;
}
