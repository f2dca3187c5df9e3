/*
 * Words a token for error messages, quoting its source text.
 */
#include "platform/eel/Token.h"

namespace eel {

std::string describe(const Token& token) {
  if (token.kind == TokenKind::End) {
    return "end of text";
  }
  return "'" + std::string(token.text) + "'";
}

}  // namespace eel
