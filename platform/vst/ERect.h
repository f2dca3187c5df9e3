#pragma once

#include <cstdint>

// The editor's rectangle in pixels, as the plug-in answers effEditGetRect: the host reads it through the pointer the
// plug-in stores, so the plug-in keeps it alive. 16-bit fields are the binary contract.
struct ERect {
  std::int16_t top;
  std::int16_t left;
  std::int16_t bottom;
  std::int16_t right;
};
