/*
 * Parses the text in one forward pass: white space, sign, digits, then the range check. Each read
 * is guarded by the text's size, so empty text simply ends with no digits and throws.
 */
#include "tessaron/model/StringToInt.h"

#include <cctype>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace tessaron {

int stringToInt(const std::string& text) {
  std::size_t position = 0;
  // The cast is needed because isspace and isdigit are undefined for negative char values other
  // than EOF.
  while (position < text.size() && std::isspace(static_cast<unsigned char>(text[position]))) {
    ++position;
  }
  bool negative = false;
  if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
    negative = text[position] == '-';
    ++position;
  }
  const std::size_t firstDigit = position;
  // One past the largest magnitude is enough to tell "out of range"; stop growing there so nothing overflows.
  constexpr std::int64_t limit = static_cast<std::int64_t>(std::numeric_limits<int>::max()) + 2;
  std::int64_t magnitude = 0;
  while (position < text.size() && std::isdigit(static_cast<unsigned char>(text[position]))) {
    if (magnitude < limit) {
      magnitude = magnitude * 10 + (text[position] - '0');
    }
    ++position;
  }
  if (position == firstDigit) {
    throw std::invalid_argument("invalid stoi argument");
  }
  // Negating in 64 bits lets "-2147483648" through, although its magnitude does not fit a 32-bit
  // int.
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    throw std::out_of_range("stoi argument out of range");
  }
  return static_cast<int>(value);
}

}  // namespace tessaron
