#pragma once

#include <string>

namespace tessaron {

// Reads a decimal integer the way saved device ids have always been read: optional leading white space and sign, then
// decimal digits; text after the digits is ignored ("12ab" gives 12). No digits throws
// std::invalid_argument("invalid stoi argument"); a value beyond 32 bits throws
// std::out_of_range("stoi argument out of range"). Any thread.
int stringToInt(const std::string& text);

}  // namespace tessaron
