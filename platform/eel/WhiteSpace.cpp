/*
 * Tests characters against a fixed, locale-independent list, and whole texts one character at a
 * time.
 */
#include "platform/eel/WhiteSpace.h"

#include <algorithm>

namespace eel {

bool isWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), isWhiteSpace);
}

}  // namespace eel
