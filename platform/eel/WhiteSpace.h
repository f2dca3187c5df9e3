#pragma once

#include <string_view>

namespace eel {

// Space, tab, line feed, carriage return, vertical tab and form feed: what separates tokens.
bool isWhiteSpace(char c);

// True when the text holds nothing but white space (or nothing at all): such a text means "no program".
bool isBlank(std::string_view text);

}  // namespace eel
