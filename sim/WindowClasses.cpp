/*
 * Registers the plain window classes and, unless opted out beforehand, the track bar controls;
 * function-local statics hold that choice and the once-only guard.
 */
#include "sim/WindowClasses.h"

#include "platform/win32/commctrl.h"
#include "platform/win32/win32.h"

namespace sim {

namespace {

bool& commonControlsWanted() {
  static bool wanted = true;
  return wanted;
}

bool registerAll() {
  for (const char* name : {"REAPERwnd", "FxFloatingWindow"}) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = name;
    RegisterClassA(&windowClass);
  }
  if (commonControlsWanted()) {
    INITCOMMONCONTROLSEX controls = {sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
  }
  return true;
}

}  // namespace

void leaveCommonControlsUnregistered() { commonControlsWanted() = false; }

void registerWindowClasses() {
  // The initializer runs on the first call only, so clearing the flag after that changes nothing.
  static const bool registered = registerAll();
  (void)registered;
}

}  // namespace sim
