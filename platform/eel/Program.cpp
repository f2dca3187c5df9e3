/*
 * Executes compiled code on a stack machine: run() walks the instructions, follows jumps, keeps
 * intermediate values in stack_ and reaches variables through pointers held in the instructions.
 * It checks neither stack depth nor jump targets, so code and stack size must match, and slots
 * must already be replaced by pointers. The loops of a run share one LoopBudget; when it falls
 * short the loop ends, the run continues and the result is false.
 */
#include "platform/eel/Program.h"

#include "platform/eel/Arithmetic.h"
#include "platform/eel/Limits.h"

#include <cmath>

namespace eel {
namespace {

// What every loop of one run may still spend: the instruction cap less the code, which runs at most once outside
// the loops.
class LoopBudget {
 public:
  // The size is compared first because an unsigned difference would wrap to a huge budget; 50
  // instructions leave 199950 for loops.
  explicit LoopBudget(std::size_t codeSize) : work_(codeSize < maxRunInstructions ? maxRunInstructions - codeSize : 0) {}

  // Charges one round of a loop whose body has this cost; false when the run cannot afford it.
  bool charge(std::uint64_t cost) {
    // A refused charge takes nothing, so a later loop with a cheaper body may still run.
    if (work_ < cost) {
      exhausted_ = true;
      return false;
    }
    work_ -= cost;
    return true;
  }
  // Whether a loop was stopped for want of budget.
  bool exhausted() const { return exhausted_; }

 private:
  std::uint64_t work_;
  bool exhausted_ = false;
};

}  // namespace

Program::Program(const Vm& owner, std::vector<Instruction> code, std::size_t stackSize)
    : owner_(owner), code_(std::move(code)), stack_(stackSize) {}

bool Program::run() const {
  using namespace arithmetic;
  const Instruction* const code = code_.data();
  const Instruction* const end = code + code_.size();
  // The function is const yet writes to stack_, so runs of one Program must not overlap.
  double* sp = stack_.data();  // the next free place; the last pushed value is sp[-1]
  LoopBudget budget(code_.size());
  // pc has already moved on when an operation runs, so a jump just overwrites it, and a target
  // equal to the code size ends the run.
  for (const Instruction* pc = code; pc != end;) {
    const Instruction& in = *pc++;
    switch (in.op) {
      case Op::PushConstant: *sp++ = in.constant; break;
      case Op::PushVariable: *sp++ = *in.variable; break;
      case Op::Store: *in.variable = sp[-1]; break;
      case Op::Pop: --sp; break;
      case Op::Negate: sp[-1] = -sp[-1]; break;
      case Op::Not: sp[-1] = fromBool(!isTrue(sp[-1])); break;
      case Op::ToBoolean: sp[-1] = fromBool(isTrue(sp[-1])); break;
      case Op::Add: sp[-2] += sp[-1]; --sp; break;
      case Op::Subtract: sp[-2] -= sp[-1]; --sp; break;
      case Op::Multiply: sp[-2] *= sp[-1]; --sp; break;
      case Op::Divide: sp[-2] /= sp[-1]; --sp; break;
      case Op::Modulo: sp[-2] = modulo(sp[-2], sp[-1]); --sp; break;
      case Op::Power: sp[-2] = std::pow(sp[-2], sp[-1]); --sp; break;
      case Op::ShiftLeft: sp[-2] = shiftLeft(sp[-2], sp[-1]); --sp; break;
      case Op::ShiftRight: sp[-2] = shiftRight(sp[-2], sp[-1]); --sp; break;
      case Op::Less: sp[-2] = fromBool(sp[-2] < sp[-1]); --sp; break;
      case Op::Greater: sp[-2] = fromBool(sp[-2] > sp[-1]); --sp; break;
      case Op::LessOrEqual: sp[-2] = fromBool(sp[-2] <= sp[-1]); --sp; break;
      case Op::GreaterOrEqual: sp[-2] = fromBool(sp[-2] >= sp[-1]); --sp; break;
      case Op::Equal: sp[-2] = fromBool(equal(sp[-2], sp[-1])); --sp; break;
      case Op::NotEqual: sp[-2] = fromBool(!equal(sp[-2], sp[-1])); --sp; break;
      case Op::ExactlyEqual: sp[-2] = fromBool(sp[-2] == sp[-1]); --sp; break;
      case Op::NotExactlyEqual: sp[-2] = fromBool(sp[-2] != sp[-1]); --sp; break;
      case Op::BitAnd: sp[-2] = bitAnd(sp[-2], sp[-1]); --sp; break;
      case Op::BitXor: sp[-2] = bitXor(sp[-2], sp[-1]); --sp; break;
      case Op::BitOr: sp[-2] = bitOr(sp[-2], sp[-1]); --sp; break;
      case Op::Call1: sp[-1] = in.function1(sp[-1]); break;
      case Op::Call2: sp[-2] = in.function2(sp[-2], sp[-1]); --sp; break;
      case Op::Jump: pc = code + in.target; break;
      case Op::JumpIfFalse:
        if (!isTrue(*--sp)) {
          pc = code + in.target;
        }
        break;
      case Op::JumpIfTrue:
        if (isTrue(*--sp)) {
          pc = code + in.target;
        }
        break;
      // Both paths end with one value: the 0 kept here, or the right side computed in place of the
      // dropped left one.
      case Op::AndJump:
        if (isTrue(sp[-1])) {
          --sp;
        } else {
          sp[-1] = 0.0;
          pc = code + in.target;
        }
        break;
      case Op::OrJump:
        if (isTrue(sp[-1])) {
          sp[-1] = 1.0;
          pc = code + in.target;
        } else {
          --sp;
        }
        break;
      case Op::LoopTest:
        // The count is tested before charging, so a finished loop does not mark the budget
        // exhausted. A count of 2.5 gives at most two rounds, and NaN gives none.
        if (sp[-1] >= 1.0 && budget.charge(in.cost)) {
          sp[-1] -= 1.0;
        } else {
          --sp;
          pc = code + in.target;
        }
        break;
      case Op::WhileGuard:
        // Nothing is popped, since the jump that returns here has already taken the condition off.
        if (!budget.charge(in.cost)) {
          pc = code + in.target;
        }
        break;
    }
  }
  return !budget.exhausted();
}

}  // namespace eel
