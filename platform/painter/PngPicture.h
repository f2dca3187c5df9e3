#pragma once

#include "platform/painter/DrawnItem.h"

#include <string>
#include <vector>

namespace painter {

// Draws the items, in order, on a `width` x `height` picture in the colours of a classic Windows dialog, with
// texts in a 10-pixel DejaVu Sans (as wide as the 8-point dialog font at 96 DPI), and writes it as a PNG file.
// Throws std::runtime_error when the picture cannot be made or the file cannot be written.
void writePngPicture(const std::vector<DrawnItem>& items, int width, int height, const std::string& path);

}  // namespace painter
