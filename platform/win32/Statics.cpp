#include "platform/win32/WindowSystem.h"

namespace headless {

// A static text shows its text (lines separated by "\n" or "\r\n") and takes neither focus nor clicks.
LRESULT staticProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETDLGCODE) {
    return DLGC_STATIC;
  }
  return defaultProcedure(handle, message, wParam, lParam);
}

}  // namespace headless
