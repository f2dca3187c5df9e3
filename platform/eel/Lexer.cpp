/*
 * Cuts program text into tokens one at a time: next() skips white space and comments, picks a
 * reader by the first one or two characters, and the reader finds where its token ends. That end
 * goes to make(), which fills in the token and moves position_ past it, so lengths must be
 * measured before make() is called. Text that breaks the rules leaves as a thrown SyntaxError with
 * the offset where the bad token or comment starts.
 */
#include "platform/eel/Lexer.h"

#include "platform/eel/Limits.h"
#include "platform/eel/SyntaxError.h"
#include "platform/eel/WhiteSpace.h"

#include <charconv>
#include <cstdio>
#include <limits>

namespace eel {
namespace {

// Longest first, so that "===" is not read as "==" followed by "=".
constexpr std::string_view symbols[] = {
    "===", "!==", "==", "!=", "<=", ">=", "<<", ">>", "&&", "||", "+=", "-=", "*=", "/=", "%=", "^=", "|=", "&=", "~=",
    "+",   "-",   "*",  "/",  "%",  "^",  "<",  ">",  "=",  "!",  "&",  "|",  "~",  "?",  ":",  ";",  ",",  "(",  ")"};

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

bool isLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool startsIdentifier(char c) {
  return isLetter(c) || c == '_';
}

// The point counts as part of a name, so a.b is one identifier. Hexadecimal literals are scanned
// with this set too, which makes 0x1G one malformed number instead of 0x1 followed by G.
bool continuesIdentifier(char c) {
  return startsIdentifier(c) || isDigit(c) || c == '.';
}

int hexDigit(char c) {
  if (isDigit(c)) {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowerCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    c = lower(c);
  }
  return result;
}

// Reads hexadecimal digits into value; false when there are none or something else is among them.
bool parseHex(std::string_view digits, double& value) {
  if (digits.empty()) {
    return false;
  }
  value = 0.0;
  for (char c : digits) {
    const int digit = hexDigit(c);
    if (digit < 0) {
      return false;
    }
    // Summing in a double means a long literal loses precision or reaches infinity but cannot
    // overflow an integer: 1F gives 1 * 16 + 15 = 31.
    value = value * 16.0 + digit;
  }
  return true;
}

// A decimal literal too large or too small for a double: infinity when its decimal magnitude is positive, else 0.
double outOfRangeValue(std::string_view literal) {
  // Finds the power of ten that puts the point just before the first nonzero digit: 123.4 counts 3
  // and 0.001 counts -2. The exponent is added below, so 1e400 ends at 401 and becomes infinity.
  long long magnitude = 0;
  bool pointSeen = false;
  bool digitSeen = false;
  std::size_t i = 0;
  for (; i < literal.size() && literal[i] != 'e' && literal[i] != 'E'; ++i) {
    const char c = literal[i];
    if (c == '.') {
      pointSeen = true;
    } else if (!digitSeen && c == '0') {
      magnitude -= pointSeen ? 1 : 0;
    } else {
      digitSeen = true;
      magnitude += pointSeen ? 0 : 1;
    }
  }
  long long exponent = 0;
  bool negative = false;
  for (++i; i < literal.size(); ++i) {
    if (literal[i] == '-') {
      negative = true;
    } else if (isDigit(literal[i]) && exponent < 1000000) {
      // Further digits are dropped once the exponent reaches a million, which keeps it below ten
      // million and free of overflow.
      exponent = exponent * 10 + (literal[i] - '0');
    }
  }
  magnitude += negative ? -exponent : exponent;
  return magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

}  // namespace

Lexer::Lexer(std::string_view text) : text_(text) {}

Token Lexer::next() {
  skipSpaceAndComments();
  if (position_ >= text_.size()) {
    Token end;
    end.offset = text_.size();
    return end;
  }
  const char c = text_[position_];
  if (isDigit(c) || (c == '.' && isDigit(at(position_ + 1)))) {
    return number();
  }
  if (startsIdentifier(c)) {
    return identifier();
  }
  if (c == '$') {
    return constant();
  }
  return symbol();
}

// Reading past the end yields a zero byte, which matches no digit, sign or letter, so readers can
// look ahead without checking bounds.
char Lexer::at(std::size_t i) const {
  return i < text_.size() ? text_[i] : '\0';
}

void Lexer::skipSpaceAndComments() {
  while (position_ < text_.size()) {
    if (isWhiteSpace(text_[position_])) {
      ++position_;
    } else if (text_.compare(position_, 2, "//") == 0) {
      const std::size_t end = text_.find('\n', position_);
      position_ = end == std::string_view::npos ? text_.size() : end + 1;
    } else if (text_.compare(position_, 2, "/*") == 0) {
      // The search begins after the opening pair so that its star cannot also serve as the closing
      // one. The first closing pair ends the comment; comments do not nest.
      const std::size_t end = text_.find("*/", position_ + 2);
      if (end == std::string_view::npos) {
        throw SyntaxError{"unterminated comment", position_};
      }
      position_ = end + 2;
    } else {
      return;
    }
  }
}

std::size_t Lexer::scan(std::size_t from, bool (*accept)(char)) const {
  while (from < text_.size() && accept(text_[from])) {
    ++from;
  }
  return from;
}

Token Lexer::make(TokenKind kind, std::size_t end) {
  Token token;
  token.kind = kind;
  token.offset = position_;
  token.text = text_.substr(position_, end - position_);
  position_ = end;
  return token;
}

Token Lexer::number() {
  if (text_[position_] == '0' && lower(at(position_ + 1)) == 'x') {
    Token token = make(TokenKind::Number, scan(position_ + 2, continuesIdentifier));
    if (!parseHex(token.text.substr(2), token.value)) {
      throw SyntaxError{"malformed number " + describe(token), token.offset};
    }
    return token;
  }
  std::size_t end = scan(position_, isDigit);
  if (at(end) == '.') {
    end = scan(end + 1, isDigit);
  }
  if (lower(at(end)) == 'e') {
    // An exponent belongs to the number only if a digit follows: 2e+3 is one token, while 2e is
    // the number 2 and then the identifier e.
    const std::size_t digits = at(end + 1) == '+' || at(end + 1) == '-' ? end + 2 : end + 1;
    if (isDigit(at(digits))) {
      end = scan(digits, isDigit);
    }
  }
  Token token = make(TokenKind::Number, end);
  const char* first = token.text.data();
  // from_chars ignores the locale and leaves the value untouched when it is out of range, so that
  // case is settled separately.
  if (std::from_chars(first, first + token.text.size(), token.value).ec == std::errc::result_out_of_range) {
    token.value = outOfRangeValue(token.text);
  }
  return token;
}

Token Lexer::identifier() {
  Token token = make(TokenKind::Identifier, scan(position_, continuesIdentifier));
  if (token.text.size() > maxIdentifierLength) {
    throw SyntaxError{"identifier longer than " + std::to_string(maxIdentifierLength) + " characters", token.offset};
  }
  token.name = lowerCase(token.text);
  return token;
}

// $pi, $e, $phi and hexadecimal numbers written $x1F.
Token Lexer::constant() {
  Token token = make(TokenKind::Number, scan(position_ + 1, continuesIdentifier));
  // Lower-casing lets $PI and $X1F work; a bare $ or $x has no name or digits to read and throws.
  const std::string name = lowerCase(token.text.substr(1));
  if (name == "pi") {
    token.value = 3.14159265358979323846;
  } else if (name == "e") {
    token.value = 2.71828182845904523536;
  } else if (name == "phi") {
    token.value = 1.61803398874989484820;
  } else if (name.empty() || name[0] != 'x' || !parseHex(std::string_view(name).substr(1), token.value)) {
    throw SyntaxError{"unknown constant " + describe(token), token.offset};
  }
  return token;
}

Token Lexer::symbol() {
  for (std::string_view symbol : symbols) {
    if (text_.compare(position_, symbol.size(), symbol) == 0) {
      return make(TokenKind::Symbol, position_ + symbol.size());
    }
  }
  // Without the unsigned cast a byte above 0x7f could be negative and would print as more than two
  // digits.
  const auto c = static_cast<unsigned char>(text_[position_]);
  if (c < 0x20 || c >= 0x7f) {
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", c);
    throw SyntaxError{std::string("unexpected character ") + code, position_};
  }
  throw SyntaxError{std::string("unexpected character '") + text_[position_] + "'", position_};
}

}  // namespace eel
