#pragma once

#include "platform/eel/Instruction.h"

#include <vector>

namespace eel {

class Vm;

// A compiled text, bound to the machine that compiled it (its code points into that machine's variables). Made only
// by Vm::compile; freeing it is deleting it, which touches nothing else. Run it with Vm::execute.
class Program {
 public:
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

 private:
  friend class Vm;

  Program(const Vm& owner, std::vector<Instruction> code, std::size_t stackSize);

  // Runs the code once within the instruction cap; never throws, always ends. False when the cap stopped a loop.
  bool run() const;

  const Vm& owner_;
  std::vector<Instruction> code_;
  // Scratch for the values in flight, sized exactly for this code. Running changes it, hence mutable; one machine
  // and its programs are used by one thread at a time.
  mutable std::vector<double> stack_;
};

}  // namespace eel
