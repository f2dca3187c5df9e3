/*
 * Turns bytes into padded Base64 text and back, moving three bytes or four characters at a time
 * through a 24-bit group. The encoder indexes the alphabet and the decoder inverts it with
 * valueOf(), so the two must keep the same order. Decoding is strict: spaces and line breaks are
 * refused like other foreign characters.
 */
#include "sim/Base64.h"

#include <algorithm>
#include <cstdint>

namespace sim {

namespace {
const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int valueOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}
}  // namespace

std::string encodeBase64(const std::vector<unsigned char>& bytes) {
  std::string text;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t count = std::min<size_t>(3, bytes.size() - i);
    std::uint32_t group = 0;
    for (size_t k = 0; k < 3; ++k) group = (group << 8) | (k < count ? bytes[i + k] : 0);
    for (size_t k = 0; k < 4; ++k) {
      // A group of n bytes needs n + 1 characters: the single byte 0x4D makes the group 0x4D0000,
      // whose indexes 19 and 16 give "TQ==".
      text += k <= count ? alphabet[(group >> (18 - 6 * k)) & 0x3F] : '=';
    }
  }
  return text;
}

bool decodeBase64(const std::string& text, std::vector<unsigned char>& bytes) {
  if (text.size() % 4 != 0) return false;
  bytes.clear();
  for (size_t i = 0; i < text.size(); i += 4) {
    std::uint32_t group = 0;
    int padding = 0;
    for (size_t k = 0; k < 4; ++k) {
      const char c = text[i + k];
      // Padding only at the very end, and at most two characters of it.
      if (c == '=' && i + 4 == text.size() && k >= 2) {
        ++padding;
        group <<= 6;
        continue;
      }
      const int value = valueOf(c);
      // A character after padding fails too, as in "TQ=A".
      if (value < 0 || padding > 0) return false;
      group = (group << 6) | static_cast<std::uint32_t>(value);
    }
    // Each '=' takes one byte off the group, so "TQ==" yields 0x4D alone.
    for (int k = 0; k < 3 - padding; ++k) bytes.push_back(static_cast<unsigned char>(group >> (16 - 8 * k)));
  }
  return true;
}

}  // namespace sim
