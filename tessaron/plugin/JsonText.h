#pragma once

#include <string>

#include <picojson.h>

namespace tessaron {

// Parses text from outside (a saved state, the clipboard, a state file) as JSON into value. Returns the empty text
// when it parsed, else the reason, which every caller reports as invalid JSON; then value holds null. Never throws
// for any text: picojson throws for a number beyond a double's range instead of reporting it. Its message for a
// syntax error quotes the rest of the line, which may be megabytes of someone's clipboard: at most 100 characters
// of it are kept, followed by "...". Any thread.
std::string parseJsonText(picojson::value& value, const std::string& text);

}  // namespace tessaron
