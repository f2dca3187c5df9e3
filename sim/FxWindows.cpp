#include "sim/FxWindows.h"

#include "sim/FxEvents.h"

namespace sim {

void showFloatingWindow(Host& host, const FxLocation& fx) {
  if (!fx.fx->liveFloatingWindow()) {
    fx.fx->floatingWindow = CreateWindowExA(0, "FxFloatingWindow", fx.fx->name.c_str(), 0, 0, 0, 400, 300,
                                            host.mainWindow(), nullptr, nullptr, nullptr);
  }
  SetActiveWindow(fx.fx->floatingWindow);
  announceFxWindow(host, fx, true);
}

void closeFloatingWindow(Host& host, const FxLocation& fx) {
  HWND window = fx.fx->liveFloatingWindow();
  if (!window) return;
  DestroyWindow(window);
  fx.fx->floatingWindow = nullptr;
  announceFxWindow(host, fx, false);
}

}  // namespace sim
