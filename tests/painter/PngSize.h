#pragma once
// The size a PNG file declares in its header chunk; -1 × -1 for a file that is no PNG.

#include <fstream>
#include <iterator>
#include <string>
#include <utility>

inline std::pair<int, int> pngSize(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) {
    return {-1, -1};
  }
  // Width and height are big-endian words at bytes 16 and 20.
  auto word = [&](std::size_t at) {
    int value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
  };
  return {word(16), word(20)};
}
