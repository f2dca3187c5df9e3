#pragma once

#include "platform/win32/win32.h"

class IPlugBase;

// The framework's graphics object: the editor window of one plug-in instance. The plug-in makes it at a size in
// pixels and a frame rate and attaches it (IPlugBase::attachGraphics), which hands it over to the plug-in for good.
// Its window exists while the host shows the editor: created as a child of the host's parent window when the editor
// opens, destroyed with every child window when it closes.
//
// The plug-in fills the window with windows of its own and the framework draws nothing in it, so the frame rate is
// kept as the redraw rate asked for, but no redraw timer runs.
//
// Threads: the host's editor thread (REAPER's main thread), the only one that touches windows.
class IGraphicsWin {
public:
  // Sizes are pixels and are kept within 0..32767, what the host's editor rectangle can carry.
  IGraphicsWin(IPlugBase& plug, int width, int height, int fps);
  // Destroys a window still open, without calling the plug-in (which is being destroyed).
  ~IGraphicsWin();
  IGraphicsWin(const IGraphicsWin&) = delete;
  IGraphicsWin& operator=(const IGraphicsWin&) = delete;

  int width() const { return currentWidth; }
  int height() const { return currentHeight; }
  int fps() const { return framesPerSecond; }
  // The window while the editor is open, else null.
  HWND getHWND() const;

  // The plug-in asks for a new size: the window (when open) takes it, the host is told, then the plug-in's
  // window-resize override runs. The override follows every request, also one that keeps the size, and nothing else
  // calls it.
  void resize(int width, int height);

  // --- Used by the plug-in format. ---

  // Creates the window inside `parent` at the current size; false, with nothing made, when the window is open
  // already or `parent` is not a window.
  bool openWindow(HWND parent);
  // Destroys the window and its children; false when it was not open.
  bool closeWindow();

private:
  void setSize(int width, int height);

  IPlugBase& plug;
  int currentWidth = 0;
  int currentHeight = 0;
  int framesPerSecond = 0;
  HWND window = nullptr;
};
