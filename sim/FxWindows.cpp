/*
 * Opens, closes and destroys the floating windows of FX, with the VST editor inside when there is
 * one. The FX entry holds the handle, and an open window is reused rather than created again.
 */
#include "sim/FxWindows.h"

#include "sim/FxEvents.h"
#include "sim/VstHost.h"

namespace sim {

HWND showFloatingWindow(Host& host, const FxLocation& fx) {
  HWND window = fx.fx->liveFloatingWindow();
  if (!window) {
    window = CreateWindowExA(0, "FxFloatingWindow", fx.fx->name.c_str(),
                             WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, 0, 400, 300, host.mainWindow(),
                             nullptr, nullptr, nullptr);
    // Stored before the editor opens, so plug-in code that asks for this FX's window again finds
    // it instead of creating a second one.
    fx.fx->floatingWindow = window;
    // The plug-in runs here and may change REAPER's tracks and chains: `fx` is not used for the FX after this.
    VstHost* vstHost = VstHost::current();
    if (AEffect* effect = vstHost ? vstHost->instanceAt(fx.track->handle, fx.fxNumber()) : nullptr) {
      vstHost->openEditor(effect, window);
    }
  }
  SetActiveWindow(window);
  announceFxWindow(host, fx, true);
  return window;
}

void closeFloatingWindow(Host& host, const FxLocation& fx) {
  HWND window = fx.fx->liveFloatingWindow();
  if (!window) return;
  destroyFloatingWindow(window);
  // Cleared before the announcement, so a surface that looks for the window then finds none.
  fx.fx->floatingWindow = nullptr;
  announceFxWindow(host, fx, false);
}

void destroyFloatingWindow(HWND window) {
  // The editor has to close while its parent window still exists, since DestroyWindow also
  // destroys child windows.
  if (VstHost* vstHost = VstHost::current()) vstHost->closeEditorIn(window);
  DestroyWindow(window);
}

}  // namespace sim
