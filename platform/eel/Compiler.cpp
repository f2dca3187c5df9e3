#include "platform/eel/Compiler.h"

#include "platform/eel/Functions.h"
#include "platform/eel/Lexer.h"
#include "platform/eel/Limits.h"
#include "platform/eel/SyntaxError.h"

#include <algorithm>
#include <unordered_map>

namespace eel {
namespace {

struct BinaryOperator {
  std::string_view symbol;
  int level;  // higher binds tighter
  Op op;
};

// Lowest first. && and || compile to jumps (short circuit); their op is only a marker.
constexpr BinaryOperator binaryOperators[] = {
    {"||", 1, Op::OrJump},      {"&&", 2, Op::AndJump},      {"|", 3, Op::BitOr},
    {"~", 4, Op::BitXor},       {"&", 5, Op::BitAnd},        {"==", 6, Op::Equal},
    {"!=", 6, Op::NotEqual},    {"===", 6, Op::ExactlyEqual}, {"!==", 6, Op::NotExactlyEqual},
    {"<", 7, Op::Less},         {">", 7, Op::Greater},       {"<=", 7, Op::LessOrEqual},
    {">=", 7, Op::GreaterOrEqual}, {"<<", 8, Op::ShiftLeft}, {">>", 8, Op::ShiftRight},
    {"+", 9, Op::Add},          {"-", 9, Op::Subtract},      {"*", 10, Op::Multiply},
    {"/", 10, Op::Divide},      {"%", 10, Op::Modulo},
};

struct AssignmentOperator {
  std::string_view symbol;
  Op op;  // applied to the old value and the right side; Store alone for "="
};

constexpr AssignmentOperator assignmentOperators[] = {
    {"=", Op::Store},    {"+=", Op::Add},   {"-=", Op::Subtract}, {"*=", Op::Multiply}, {"/=", Op::Divide},
    {"%=", Op::Modulo},  {"^=", Op::Power}, {"|=", Op::BitOr},    {"&=", Op::BitAnd},   {"~=", Op::BitXor},
};

const BinaryOperator* findBinary(const Token& token) {
  for (const BinaryOperator& candidate : binaryOperators) {
    if (token.is(candidate.symbol)) {
      return &candidate;
    }
  }
  return nullptr;
}

const AssignmentOperator* findAssignment(const Token& token) {
  for (const AssignmentOperator& candidate : assignmentOperators) {
    if (token.is(candidate.symbol)) {
      return &candidate;
    }
  }
  return nullptr;
}

// How many values an operation leaves on the stack when execution falls through it.
int stackEffect(Op op) {
  switch (op) {
    case Op::PushConstant:
    case Op::PushVariable:
      return 1;
    case Op::Store:
    case Op::Negate:
    case Op::Not:
    case Op::ToBoolean:
    case Op::Call1:
    case Op::Jump:
    case Op::LoopTest:
    case Op::WhileGuard:
      return 0;
    default:
      return -1;
  }
}

// Recursive descent over the tokens, generating code as it goes. Grammar, loosest first:
//   statements  := [assignment] { ';' [assignment] }
//   assignment  := identifier assign-op assignment | conditional
//   conditional := binary [ '?' assignment [ ':' assignment ] ]
//   binary      := power { binary-op power }            (levels in binaryOperators)
//   power       := unary [ '^' power ]
//   unary       := { '-' | '+' | '!' } primary
//   primary     := number | identifier | identifier '(' statements { ',' statements } ')' | '(' statements ')'
class Compiler {
 public:
  explicit Compiler(std::string_view text) : lexer_(text), current_(lexer_.next()), next_(lexer_.next()) {}

  CompiledCode run() {
    statements(true);
    if (current().kind != TokenKind::End) {
      fail("unexpected " + describe(current()));
    }
    result_.stackSize = static_cast<std::size_t>(maxDepth_);
    return std::move(result_);
  }

 private:
  // Counts one level of recursion for as long as it lives.
  class Nesting {
   public:
    explicit Nesting(Compiler& compiler) : compiler_(compiler) {
      if (++compiler_.nesting_ > maxNesting) {
        compiler_.fail("nesting deeper than " + std::to_string(maxNesting) + " levels");
      }
    }
    ~Nesting() { --compiler_.nesting_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

   private:
    Compiler& compiler_;
  };

  const Token& current() const { return current_; }
  const Token& peek() const { return next_; }
  void advance() {
    current_ = std::move(next_);
    next_ = current_.kind == TokenKind::End ? current_ : lexer_.next();
  }

  [[noreturn]] void fail(const std::string& message) const { throw SyntaxError{message, current().offset}; }

  void expect(std::string_view symbol) {
    if (!current().is(symbol)) {
      fail("expected '" + std::string(symbol) + "' but found " + describe(current()));
    }
    advance();
  }

  std::size_t emit(Op op) {
    if (result_.code.size() >= maxRunInstructions) {
      fail("program too large");
    }
    Instruction instruction;
    instruction.op = op;
    result_.code.push_back(instruction);
    depth_ += stackEffect(op);
    maxDepth_ = std::max(maxDepth_, depth_);
    return result_.code.size() - 1;
  }

  void emitConstant(double value) { result_.code[emit(Op::PushConstant)].constant = value; }

  void emitVariable(Op op, const std::string& name) {
    auto [entry, added] = slots_.emplace(name, result_.variables.size());
    if (added) {
      result_.variables.push_back(name);
    }
    result_.code[emit(op)].slot = entry->second;
  }

  std::uint32_t here() const { return static_cast<std::uint32_t>(result_.code.size()); }
  void patch(std::size_t jump) { result_.code[jump].target = here(); }

  bool atEndOfStatements() const {
    return current().is(")") || current().is(",") || current().kind == TokenKind::End;
  }

  // A list of statements; its value is that of the last one. Only the whole text may be empty.
  void statements(bool mayBeEmpty) {
    bool any = false;
    for (;;) {
      if (current().is(";")) {
        advance();
        continue;
      }
      if (atEndOfStatements()) {
        break;
      }
      if (any) {
        emit(Op::Pop);
      }
      assignment();
      any = true;
      if (!current().is(";") && !atEndOfStatements()) {
        fail("expected ';' but found " + describe(current()));
      }
    }
    if (!any && !mayBeEmpty) {
      fail("expected an expression but found " + describe(current()));
    }
  }

  void assignment() {
    const Nesting nesting(*this);
    const AssignmentOperator* assign = current().kind == TokenKind::Identifier ? findAssignment(peek()) : nullptr;
    if (!assign) {
      conditional();
      if (findAssignment(current())) {
        fail("the left side of " + describe(current()) + " is not a variable");
      }
      return;
    }
    const std::string name = current().name;
    advance();
    advance();
    if (assign->op != Op::Store) {
      emitVariable(Op::PushVariable, name);
    }
    assignment();
    if (assign->op != Op::Store) {
      emit(assign->op);
    }
    emitVariable(Op::Store, name);
  }

  void conditional() {
    binary(1);
    if (!current().is("?")) {
      return;
    }
    advance();
    const std::size_t toElse = emit(Op::JumpIfFalse);
    assignment();
    const std::size_t toEnd = emit(Op::Jump);
    --depth_;  // the else branch starts where the condition was taken off
    patch(toElse);
    if (current().is(":")) {
      advance();
      assignment();
    } else {
      emitConstant(0.0);
    }
    patch(toEnd);
  }

  // Precedence climbing: operators of this level or tighter, left-associative.
  void binary(int minimumLevel) {
    power();
    for (const BinaryOperator* op = findBinary(current()); op && op->level >= minimumLevel;
         op = findBinary(current())) {
      advance();
      if (op->op == Op::AndJump || op->op == Op::OrJump) {
        const std::size_t toEnd = emit(op->op);
        binary(op->level + 1);
        emit(Op::ToBoolean);
        patch(toEnd);
      } else {
        binary(op->level + 1);
        emit(op->op);
      }
    }
  }

  // Right-associative: 2^3^2 is 2^9.
  void power() {
    unary();
    if (current().is("^")) {
      advance();
      const Nesting nesting(*this);
      power();
      emit(Op::Power);
    }
  }

  // Prefix signs bind tighter than '^', so -x^2 is (-x)^2. They are gathered without recursion.
  void unary() {
    std::string signs;
    for (; current().is("-") || current().is("+") || current().is("!"); advance()) {
      signs += current().text[0];
    }
    primary();
    for (auto sign = signs.rbegin(); sign != signs.rend(); ++sign) {
      if (*sign == '-') {
        emit(Op::Negate);
      } else if (*sign == '!') {
        emit(Op::Not);
      }
    }
  }

  void primary() {
    const Token& token = current();
    if (token.kind == TokenKind::Number) {
      emitConstant(token.value);
      advance();
    } else if (token.kind == TokenKind::Identifier && peek().is("(")) {
      call();
    } else if (token.kind == TokenKind::Identifier) {
      emitVariable(Op::PushVariable, token.name);
      advance();
    } else if (token.is("(")) {
      advance();
      statements(false);
      expect(")");
    } else {
      fail("expected an expression but found " + describe(token));
    }
  }

  void call() {
    const std::string name = current().name;
    if (name == "loop") {
      loop();
    } else if (name == "while") {
      whileLoop();
    } else {
      function();
    }
  }

  // loop(count, body): the count is taken once; the loop's own value is 0.
  void loop() {
    advance();
    expect("(");
    statements(false);
    expect(",");
    const std::size_t test = emit(Op::LoopTest);
    statements(false);
    emit(Op::Pop);
    result_.code[emit(Op::Jump)].target = static_cast<std::uint32_t>(test);
    result_.code[test].cost = here() - test;
    patch(test);
    --depth_;  // the test takes the count off when it leaves
    expect(")");
    emitConstant(0.0);
  }

  // while(body): repeats the body while its value is true; the loop's own value is 0.
  void whileLoop() {
    advance();
    expect("(");
    const std::size_t guard = emit(Op::WhileGuard);
    statements(false);
    result_.code[emit(Op::JumpIfTrue)].target = static_cast<std::uint32_t>(guard);
    result_.code[guard].cost = here() - guard;
    patch(guard);
    expect(")");
    emitConstant(0.0);
  }

  void function() {
    const Function* function = findFunction(current().name);
    if (!function) {
      fail("unknown function " + describe(current()));
    }
    const std::size_t nameOffset = current().offset;
    advance();
    expect("(");
    int count = 0;
    for (;;) {
      statements(false);
      ++count;
      if (!current().is(",")) {
        break;
      }
      advance();
    }
    expect(")");
    if (count != function->arity) {
      throw SyntaxError{std::string(function->name) + " takes " + std::to_string(function->arity) + " argument" +
                            (function->arity == 1 ? "" : "s") + ", not " + std::to_string(count),
                        nameOffset};
    }
    if (function->arity == 1) {
      result_.code[emit(Op::Call1)].function1 = function->function1;
    } else {
      result_.code[emit(Op::Call2)].function2 = function->function2;
    }
  }

  Lexer lexer_;
  Token current_;
  Token next_;  // one token of look-ahead tells an assignment from an expression
  std::size_t nesting_ = 0;
  int depth_ = 0;
  int maxDepth_ = 0;
  std::unordered_map<std::string, std::size_t> slots_;
  CompiledCode result_;
};

}  // namespace

CompiledCode compileText(std::string_view text) {
  return Compiler(text).run();
}

}  // namespace eel
