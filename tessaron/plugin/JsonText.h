#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

#include <picojson.h>

namespace tessaron {

// Parses text from outside (a saved state, the clipboard, a state file) as JSON into value. Returns the empty text
// when it parsed, else the reason, which every caller reports as invalid JSON; then value holds null. Never throws
// for any text: picojson throws for a number beyond a double's range instead of reporting it. Its message for a
// syntax error quotes the rest of the line, which may be megabytes of someone's clipboard: at most 100 characters
// of it are kept, followed by "...". Text after the first complete value is ignored. Any thread.
std::string parseJsonText(picojson::value& value, std::string_view text);

// The same with a picojson parse context of the caller's (one derived from JsonParseContext, which bounds the
// nesting), which receives the values as they are parsed: a reader that should not hold the whole tree at once. On
// failure the context may have received part of the text.
template <class Context>
std::string parseJsonText(Context& context, std::string_view text);

namespace detail {
std::string withShortQuote(std::string message);
}  // namespace detail

template <class Context>
std::string parseJsonText(Context& context, std::string_view text) {
  try {
    std::string error;
    picojson::_parse(context, text.data(), text.data() + text.size(), &error);
    return detail::withShortQuote(std::move(error));
  } catch (const std::overflow_error&) {
    return "number out of range";
  } catch (const std::exception& failure) {
    return std::string("the JSON parser failed: ") + failure.what();
  }
}

}  // namespace tessaron
