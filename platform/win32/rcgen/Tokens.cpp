/*
 * Cuts a line of script text into tokens in a single left-to-right pass. The first character of
 * each word picks its reader, and the readers share one cursor, `at`, taken by reference: each
 * starts on the first character of its word and leaves the cursor just past the last. Whitespace
 * only separates tokens, and text that fits no rule ends the pass with a ScriptError carrying the
 * caller's place.
 */
#include "platform/win32/rcgen/Tokens.h"

#include <cctype>
#include <cstdlib>

namespace rcgen {

namespace {

bool isNameStart(char c) {
  // The cast matters because isalpha is undefined for a negative char, which a byte above 0x7f can
  // be.
  return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool isNamePart(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Expects `at` on the character after the backslash and inside the line; the caller checks this.
char escaped(const std::string& line, std::size_t& at, const Place& place) {
  const char c = line[at++];
  switch (c) {
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    case 'a':
      return '\a';
    case '\\':
    case '"':
    case '\'':
      return c;
    case 'x': {
      std::size_t end = at;
      // Stops after two digits, unlike C, so \x41B gives "A" followed by a plain "B".
      while (end < line.size() && end < at + 2 && std::isxdigit(static_cast<unsigned char>(line[end])) != 0) {
        ++end;
      }
      if (end == at) {
        throw ScriptError(place, "\\x without hexadecimal digits");
      }
      const char value = static_cast<char>(std::strtol(line.substr(at, end - at).c_str(), nullptr, 16));
      at = end;
      return value;
    }
    default:
      if (c >= '0' && c <= '7') {
        int value = c - '0';
        // Takes up to three octal digits, the first already in value: \101 goes 1, 8, 65, which is
        // "A".
        for (int digits = 1; digits < 3 && at < line.size() && line[at] >= '0' && line[at] <= '7'; ++digits) {
          value = value * 8 + (line[at++] - '0');
        }
        return static_cast<char>(value);
      }
      throw ScriptError(place, std::string("unknown escape \\") + c);
  }
}

Token readString(const std::string& line, std::size_t& at, const Place& place) {
  std::string text;
  ++at;  // the opening quote
  for (;;) {
    if (at >= line.size()) {
      throw ScriptError(place, "string without its closing quote");
    }
    const char c = line[at++];
    if (c == '"') {
      // A doubled quote is one quote inside the string, so "a""b" is a single token with the text
      // a"b.
      if (at < line.size() && line[at] == '"') {
        text += '"';
        ++at;
        continue;
      }
      break;
    }
    // A backslash that ends the line is kept as it is, and the next round then reports the missing
    // closing quote.
    text += c == '\\' && at < line.size() ? escaped(line, at, place) : c;
  }
  return Token{Token::Kind::String, text, 0, place};
}

Token readNumber(const std::string& line, std::size_t& at, const Place& place) {
  const std::size_t start = at;
  const bool hexadecimal = line.compare(at, 2, "0x") == 0 || line.compare(at, 2, "0X") == 0;
  at += hexadecimal ? 2 : 0;
  while (at < line.size() && std::isxdigit(static_cast<unsigned char>(line[at])) != 0) {
    ++at;
  }
  const std::string digits = line.substr(start, at - start);
  // Suffixes are skipped after the digits are copied, so 0x10L has the text 0x10 and the value 16.
  while (at < line.size() && (line[at] == 'L' || line[at] == 'l' || line[at] == 'U' || line[at] == 'u')) {
    ++at;
  }
  // A name character directly after the number is an error, not a new token: 12px fails with "bad
  // number 12p".
  if (at < line.size() && isNamePart(line[at])) {
    throw ScriptError(place, "bad number " + line.substr(start, at - start + 1));
  }
  return Token{Token::Kind::Number, digits, std::strtoll(digits.c_str(), nullptr, 0), place};
}

}  // namespace

std::vector<Token> tokenize(const std::string& line, const Place& place) {
  std::vector<Token> tokens;
  std::size_t at = 0;
  while (at < line.size()) {
    const char c = line[at];
    if (std::isspace(static_cast<unsigned char>(c)) != 0) {
      ++at;
    } else if (c == '"') {
      tokens.push_back(readString(line, at, place));
    } else if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
      tokens.push_back(readNumber(line, at, place));
    } else if (isNameStart(c)) {
      const std::size_t start = at;
      while (at < line.size() && isNamePart(line[at])) {
        ++at;
      }
      tokens.push_back(Token{Token::Kind::Name, line.substr(start, at - start), 0, place});
    } else if (std::string(",|&^+-*/%~!(){}<>=").find(c) != std::string::npos) {
      // Operators are not combined here: << becomes two tokens.
      tokens.push_back(Token{Token::Kind::Punctuation, std::string(1, c), 0, place});
      ++at;
    } else {
      throw ScriptError(place, std::string("unexpected character '") + c + "'");
    }
  }
  return tokens;
}

}  // namespace rcgen
