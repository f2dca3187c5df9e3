// Console, message boxes, main window, version and paths.
#include "sim/Api.h"
#include "sim/ApiSupport.h"

namespace sim {

void ShowConsoleMsg(const char* msg) {
  // Null is replaced by an empty string, so show never receives a null pointer.
  apiCall("ShowConsoleMsg", msg).console().show(msg ? msg : "");
}

void ClearConsole() {
  apiCall("ClearConsole").console().clear();
}

int ShowMessageBox(const char* msg, const char* title, int type) {
  Host& host = apiCall("ShowMessageBox", msg, title, type);
  // MessageBoxA is modal: the call returns once the box is closed, with the ID of the chosen
  // button.
  return MessageBoxA(host.mainWindow(), msg, title, static_cast<UINT>(type));
}

HWND GetMainHwnd() {
  return apiCall("GetMainHwnd").mainWindow();
}

const char* GetAppVersion() {
  // The pointer belongs to the settings' string: callers must not free it, and changing that
  // string can invalidate it.
  return apiCall("GetAppVersion").settings().version.c_str();
}

const char* GetExePath() {
  return apiCall("GetExePath").settings().exePath.c_str();
}

const char* GetResourcePath() {
  return apiCall("GetResourcePath").settings().resourcePath.c_str();
}

}  // namespace sim
