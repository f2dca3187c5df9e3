/*
 * Copies text into a caller's fixed-size buffer, keeping room for the terminator: "Track" with
 * size 4 becomes "Tra".
 */
#include "sim/ApiSupport.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace sim {

void copyText(const std::string& text, char* buffer, int size) {
  // Sizes below 1 must stop here, since size - 1 would turn into a huge unsigned length.
  if (!buffer || size < 1) return;
  const size_t length = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
}

}  // namespace sim
