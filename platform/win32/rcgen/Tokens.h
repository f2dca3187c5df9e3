#pragma once
// The words of a resource script: names, numbers, strings and punctuation, each with the place it came from.

#include <stdexcept>
#include <string>
#include <vector>

namespace rcgen {

struct Place {
  std::string file;
  int line = 0;
};

// A fault in the script, told as "file:line: what".
class ScriptError : public std::runtime_error {
 public:
  ScriptError(const Place& place, const std::string& what)
      : std::runtime_error(place.file + ":" + std::to_string(place.line) + ": " + what) {}
};

struct Token {
  enum class Kind { Name, Number, String, Punctuation };
  Kind kind;
  std::string text;  // a string's decoded bytes; a number's or name's spelling; the punctuation character
  long long number = 0;
  Place place;
};

// Cuts one line of text into tokens. Strings take "" for a quote and C's backslash escapes, as windres does.
std::vector<Token> tokenize(const std::string& line, const Place& place);

}  // namespace rcgen
