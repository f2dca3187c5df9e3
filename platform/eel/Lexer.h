#pragma once

#include "platform/eel/Token.h"

#include <cstddef>
#include <string_view>

namespace eel {

// Reads a text token by token, skipping white space and comments, so that a compile which fails early never looks at
// the rest of a long text. The text must outlive the lexer and its tokens.
class Lexer {
 public:
  explicit Lexer(std::string_view text);

  // The next token; End (again and again) once the text is used up. Throws SyntaxError.
  Token next();

 private:
  char at(std::size_t i) const;
  void skipSpaceAndComments();
  std::size_t scan(std::size_t from, bool (*accept)(char)) const;
  Token make(TokenKind kind, std::size_t end);
  Token number();
  Token identifier();
  Token constant();
  Token symbol();

  std::string_view text_;
  std::size_t position_ = 0;
};

}  // namespace eel
