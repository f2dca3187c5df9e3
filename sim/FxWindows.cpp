#include "sim/FxWindows.h"

#include "sim/FxEvents.h"
#include "sim/VstHost.h"

namespace sim {

void showFloatingWindow(Host& host, const FxLocation& fx) {
  if (!fx.fx->liveFloatingWindow()) {
    fx.fx->floatingWindow = CreateWindowExA(0, "FxFloatingWindow", fx.fx->name.c_str(),
                                            WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, 0, 400, 300,
                                            host.mainWindow(), nullptr, nullptr, nullptr);
    VstHost* vstHost = VstHost::current();
    if (AEffect* effect = vstHost ? vstHost->instanceAt(fx.track->handle, fx.fxNumber()) : nullptr) {
      vstHost->openEditor(effect, fx.fx->floatingWindow);
    }
  }
  SetActiveWindow(fx.fx->floatingWindow);
  announceFxWindow(host, fx, true);
}

void closeFloatingWindow(Host& host, const FxLocation& fx) {
  HWND window = fx.fx->liveFloatingWindow();
  if (!window) return;
  destroyFloatingWindow(window);
  fx.fx->floatingWindow = nullptr;
  announceFxWindow(host, fx, false);
}

void destroyFloatingWindow(HWND window) {
  if (VstHost* vstHost = VstHost::current()) vstHost->closeEditorIn(window);
  DestroyWindow(window);
}

}  // namespace sim
