#include "platform/iplug/IGraphicsWin.h"

#include "platform/iplug/IPlugBase.h"

#include <algorithm>

namespace {

// The class of the editor window: a plain container for the plug-in's own windows.
constexpr const char* windowClass = "IGraphicsWin";

// Registered once per process; a second registration (another module) fails harmlessly.
void registerWindowClass() {
  static const bool registered = [] {
    WNDCLASSA windowClassInfo{};
    windowClassInfo.lpfnWndProc = DefWindowProcA;
    windowClassInfo.lpszClassName = windowClass;
    RegisterClassA(&windowClassInfo);
    return true;
  }();
  (void)registered;
}

int clampSize(int pixels) {
  return std::min(std::max(pixels, 0), 32767);
}

}  // namespace

IGraphicsWin::IGraphicsWin(IPlugBase& plug, int width, int height, int fps)
    : plug(plug), framesPerSecond(std::max(fps, 0)) {
  setSize(width, height);
}

IGraphicsWin::~IGraphicsWin() {
  if (HWND open = getHWND()) {
    DestroyWindow(open);
  }
}

HWND IGraphicsWin::getHWND() const {
  // The host may have destroyed its parent window, and ours with it, without closing the editor first.
  return window != nullptr && IsWindow(window) ? window : nullptr;
}

void IGraphicsWin::resize(int width, int height) {
  setSize(width, height);
  if (HWND open = getHWND()) {
    SetWindowPos(open, nullptr, 0, 0, currentWidth, currentHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    plug.informHostOfEditorSize(currentWidth, currentHeight);
  }
  plug.onWindowResize();
}

bool IGraphicsWin::openWindow(HWND parent) {
  if (getHWND() != nullptr || parent == nullptr || !IsWindow(parent)) {
    return false;
  }
  registerWindowClass();
  window = CreateWindowExA(0, windowClass, "", WS_CHILD | WS_VISIBLE, 0, 0, currentWidth, currentHeight, parent,
                           nullptr, nullptr, nullptr);
  return window != nullptr;
}

bool IGraphicsWin::closeWindow() {
  HWND open = getHWND();
  window = nullptr;
  return open != nullptr && DestroyWindow(open) != FALSE;
}

void IGraphicsWin::setSize(int width, int height) {
  currentWidth = clampSize(width);
  currentHeight = clampSize(height);
}
