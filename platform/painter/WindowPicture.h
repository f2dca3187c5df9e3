#pragma once

#include "platform/painter/DrawnItem.h"
#include "platform/win32/win32.h"

#include <string>
#include <vector>

namespace painter {

// What a picture of `window` shows: the window and every visible descendant as the pieces a user sees, with their
// geometry in pixels relative to the window's top-left corner (its frame included), parents before their children
// and siblings in z-order (template order). Empty when `window` is not a visible window. The thread of the windows.
std::vector<DrawnItem> drawnItems(HWND window);

// Draws `window` as drawnItems shows it into a PNG file at `path`, as large as the window; on Windows, copies the
// window as Windows drew it into a BMP file instead. Throws std::invalid_argument when `window` is not a visible
// window and std::runtime_error when the picture cannot be written. The thread of the windows.
void writeWindowPicture(HWND window, const std::string& path);

}  // namespace painter
