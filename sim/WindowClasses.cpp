#include "sim/WindowClasses.h"

#include "platform/win32/commctrl.h"
#include "platform/win32/win32.h"

namespace sim {

namespace {

bool registerAll() {
  for (const char* name : {"REAPERwnd", "FxFloatingWindow"}) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = name;
    RegisterClassA(&windowClass);
  }
#ifdef _WIN32
  INITCOMMONCONTROLSEX controls = {sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
#endif
  return true;
}

}  // namespace

void registerWindowClasses() {
  static const bool registered = registerAll();
  (void)registered;
}

}  // namespace sim
