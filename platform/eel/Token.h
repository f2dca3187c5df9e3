#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace eel {

enum class TokenKind { Number, Identifier, Symbol, End };

struct Token {
  TokenKind kind = TokenKind::End;
  std::size_t offset = 0;
  std::string_view text;  // as written (a symbol such as "+=" or "(")
  std::string name;       // identifiers: lower case, since names are case-insensitive
  double value = 0.0;     // numbers and constants

  bool is(std::string_view symbol) const {
    return kind == TokenKind::Symbol && text == symbol;
  }
};

// How an error message names the token: 'text', or "end of text".
std::string describe(const Token& token);

}  // namespace eel
