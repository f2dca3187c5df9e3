#include "platform/win32/headless.h"

namespace {

// The dialog whose keyboard handling a message for this window goes through: the nearest dialog holding it.
HWND dialogHolding(HWND window) {
  for (HWND w = window; w; w = GetParent(w)) {
    char className[16] = {};
    GetClassNameA(w, className, sizeof className);
    if (lstrcmpA(className, "#32770") == 0) return w;
  }
  return nullptr;
}

}  // namespace

int Headless_DispatchMessages() {
  int taken = 0;
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    ++taken;
    const HWND dialog = dialogHolding(message.hwnd);
    if (dialog && IsDialogMessageA(dialog, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return taken;
}
