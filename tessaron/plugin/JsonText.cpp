#include "tessaron/plugin/JsonText.h"

#include <cstddef>

#include "tessaron/plugin/JsonParseContext.h"

namespace tessaron {

namespace detail {

constexpr std::size_t maxQuotedCharacters = 100;

// picojson's "syntax error at line N near: <rest of that line>", its quote cut short.
std::string withShortQuote(std::string message) {
  const std::string quoteMarker = " near: ";  // not "near": <windows.h> defines it away
  const std::size_t found = message.find(quoteMarker);
  if (found == std::string::npos) {
    return message;
  }
  const std::size_t quoteStart = found + quoteMarker.size();
  if (message.size() - quoteStart > maxQuotedCharacters) {
    message.resize(quoteStart + maxQuotedCharacters);
    message += "...";
  }
  return message;
}

}  // namespace detail

std::string parseJsonText(picojson::value& value, std::string_view text) {
  JsonParseContext context(&value);
  std::string error = parseJsonText(context, text);
  if (!error.empty()) {
    value = picojson::value();
  }
  return error;
}

}  // namespace tessaron
