#pragma once
// Integer expressions of a resource script and its #if lines: numbers, names (expanded), parentheses, unary - ~ !,
// and * / % + - & ^ | with C's precedence.

#include "platform/win32/rcgen/Symbols.h"

namespace rcgen {

class Expressions {
 public:
  // In #if lines an unknown name counts 0, as in C; elsewhere it is an error.
  Expressions(const Symbols& symbols, bool unknownNamesAreZero);
  // Reads one expression from tokens[at], leaving `at` after it. With `stopAtBar`, it ends before a top-level '|'
  // (the style lists of a script, where each part may be preceded by NOT).
  long long read(const std::vector<Token>& tokens, std::size_t& at, bool stopAtBar = false) const;

 private:
  long long binary(const std::vector<Token>& tokens, std::size_t& at, int level) const;
  long long unary(const std::vector<Token>& tokens, std::size_t& at) const;
  long long name(const Token& token) const;

  const Symbols& symbols_;
  bool unknownNamesAreZero_;
  mutable int depth_ = 0;
};

}  // namespace rcgen
