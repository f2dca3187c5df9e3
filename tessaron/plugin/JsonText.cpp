#include "tessaron/plugin/JsonText.h"

#include <cstddef>
#include <exception>
#include <stdexcept>

namespace tessaron {

namespace {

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

}  // namespace

std::string parseJsonText(picojson::value& value, const std::string& text) {
  try {
    return withShortQuote(picojson::parse(value, text));
  } catch (const std::overflow_error&) {
    value = picojson::value();
    return "number out of range";
  } catch (const std::exception& failure) {
    value = picojson::value();
    return std::string("the JSON parser failed: ") + failure.what();
  }
}

}  // namespace tessaron
