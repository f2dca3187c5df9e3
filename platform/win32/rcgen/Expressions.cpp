/*
 * Evaluates a token list straight to a number by recursive descent, without building a tree.
 * Reading enters at a precedence level and goes one level tighter at a time until a single operand
 * is read; parentheses go back to the loosest level. A name is evaluated from its definition's
 * tokens with an index of its own. Elsewhere the caller's index is passed along by reference, so
 * it ends just after the last token used.
 */
#include "platform/win32/rcgen/Expressions.h"

namespace rcgen {

namespace {

// Binary operators from the loosest binding to the tightest.
const char* const levels[] = {"|", "^", "&", "+-", "*/%"};
const int levelCount = 5;

const Token& at(const std::vector<Token>& tokens, std::size_t index) {
  if (index >= tokens.size()) {
    throw ScriptError(tokens.empty() ? Place{} : tokens.back().place, "expression ends too early");
  }
  return tokens[index];
}

// The token's text is searched for in the level's string, so each character there stands for one
// operator.
bool isOperatorOf(const Token& token, int level) {
  return token.kind == Token::Kind::Punctuation && std::string(levels[level]).find(token.text) != std::string::npos;
}

long long apply(char operation, long long left, long long right, const Place& place) {
  switch (operation) {
    case '|':
      return left | right;
    case '^':
      return left ^ right;
    case '&':
      return left & right;
    case '+':
      return left + right;
    case '-':
      return left - right;
    case '*':
      return left * right;
    default:
      if (right == 0) {
        throw ScriptError(place, "division by zero");
      }
      return operation == '/' ? left / right : left % right;
  }
}

}  // namespace

Expressions::Expressions(const Symbols& symbols, bool unknownNamesAreZero)
    : symbols_(symbols), unknownNamesAreZero_(unknownNamesAreZero) {}

long long Expressions::read(const std::vector<Token>& tokens, std::size_t& at, bool stopAtBar) const {
  // Level 0 is '|': a style list reads its parts one level further in.
  return binary(tokens, at, stopAtBar ? 1 : 0);
}

long long Expressions::binary(const std::vector<Token>& tokens, std::size_t& index, int level) const {
  if (level == levelCount) {
    return unary(tokens, index);
  }
  // Folding from the left groups equal operators to the left: 10 - 3 - 2 becomes 7, then 5. The
  // right operand is read one level further in, so in 2 + 3 * 4 the product 12 is ready before the
  // sum.
  long long value = binary(tokens, index, level + 1);
  while (index < tokens.size() && isOperatorOf(tokens[index], level)) {
    const Token& operation = tokens[index++];
    value = apply(operation.text[0], value, binary(tokens, index, level + 1), operation.place);
  }
  return value;
}

long long Expressions::unary(const std::vector<Token>& tokens, std::size_t& index) const {
  const Token& token = at(tokens, index++);
  switch (token.kind) {
    case Token::Kind::Number:
      return token.number;
    case Token::Kind::Name:
      return name(token);
    case Token::Kind::String:
      throw ScriptError(token.place, "a number was expected, not the string \"" + token.text + "\"");
    case Token::Kind::Punctuation:
      break;
  }
  if (token.text == "-") {
    return -unary(tokens, index);
  }
  if (token.text == "~") {
    return ~unary(tokens, index);
  }
  if (token.text == "!") {
    return unary(tokens, index) == 0 ? 1 : 0;
  }
  if (token.text == "(") {
    // Starting again at level 0 lets a '|' inside parentheses be read even when the caller stops
    // at a top-level one.
    const long long value = binary(tokens, index, 0);
    if (at(tokens, index++).text != ")") {
      throw ScriptError(token.place, "missing )");
    }
    return value;
  }
  throw ScriptError(token.place, "unexpected '" + token.text + "' in an expression");
}

long long Expressions::name(const Token& token) const {
  const std::vector<Token>* body = symbols_.lookUp(token.text);
  if (body == nullptr) {
    if (unknownNamesAreZero_) {
      return 0;
    }
    throw ScriptError(token.place, "unknown name " + token.text + " (is its header included?)");
  }
  // Counts definitions being expanded inside one another, so a name that leads back to itself ends
  // in an error instead of endless recursion.
  if (++depth_ > 64) {
    throw ScriptError(token.place, "the definition of " + token.text + " refers to itself");
  }
  std::size_t index = 0;
  const long long value = binary(*body, index, 0);
  --depth_;
  // A body of 1 2 yields 1 and leaves index at 1 of 2 tokens, which is refused here.
  if (index != body->size()) {
    throw ScriptError(token.place, "the definition of " + token.text + " is not one expression");
  }
  return value;
}

}  // namespace rcgen
