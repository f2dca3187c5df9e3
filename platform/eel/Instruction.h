#pragma once

#include <cstddef>
#include <cstdint>

namespace eel {

// The operations of the stack machine that runs compiled programs. "top" is the last pushed value.
enum class Op : std::uint8_t {
  PushConstant,     // push constant
  PushVariable,     // push *variable
  Store,            // *variable = top (top stays)
  Pop,              // drop top
  Negate,           // top = -top
  Not,              // top = 1 when top is false, else 0
  ToBoolean,        // top = 1 when top is true, else 0
  Add,              // binary operations replace the two top values by their result
  Subtract,
  Multiply,
  Divide,
  Modulo,
  Power,
  ShiftLeft,
  ShiftRight,
  Less,
  Greater,
  LessOrEqual,
  GreaterOrEqual,
  Equal,
  NotEqual,
  ExactlyEqual,
  NotExactlyEqual,
  BitAnd,
  BitXor,
  BitOr,
  Call1,            // top = function1(top)
  Call2,            // the two top values = function2(below, top)
  Jump,             // continue at target
  JumpIfFalse,      // pop; continue at target when the value was false
  JumpIfTrue,       // pop; continue at target when the value was true
  AndJump,          // when top is false: top = 0, continue at target; else pop
  OrJump,           // when top is true: top = 1, continue at target; else pop
  LoopTest,         // top is the remaining count: when it is below 1 or the budget is spent, pop and continue
                    // at target; else count one round down and charge cost to the budget
  WhileGuard,       // when the budget cannot pay cost, continue at target; else charge cost
};

struct Instruction {
  Op op = Op::Pop;
  std::uint32_t target = 0;
  union {
    double constant = 0.0;
    double* variable;
    std::size_t slot;  // while compiling, before variables are bound to their machine's storage
    double (*function1)(double);
    double (*function2)(double, double);
    std::uint64_t cost;
  };
};

}  // namespace eel
