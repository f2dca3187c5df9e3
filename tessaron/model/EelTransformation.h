#pragma once

#include <memory>
#include <string>

#include "platform/eel/eel.h"

namespace tessaron {

// A user-written EEL program that transforms one value, in its own machine with the variables "x" and "y". Both
// start with the incoming value, so a program that assigns nothing passes the value through. The control direction
// computes y from x (`Result::Y`), the feedback direction x from y (`Result::X`).
//
// Threads: one thread at a time (the mode's); nothing is locked.
class EelTransformation {
 public:
  enum class Result { X, Y };

  explicit EelTransformation(Result result);
  EelTransformation(const EelTransformation&) = delete;
  EelTransformation& operator=(const EelTransformation&) = delete;

  // Replaces the program by the text's. A blank text means no program; so does a text that does not compile (it
  // is not reported: the value then passes through unchanged).
  void compile(const std::string& text);
  bool hasProgram() const { return machine && machine->program; }
  // The value through the program, or the value itself without a program. The result may be anything a program
  // computes, NaN and infinities included. A run that the machine's instruction cap stops is reported on REAPER's
  // console as "EEL transformation stopped: too much work", once per text: a program that loops for ever would
  // otherwise say so for every value.
  double apply(double value);

 private:
  // The machine with its two variables and its program. Made by the first text that is not blank and kept from
  // then on (its variables keep their values across texts): most modes never get a program, and a machine costs
  // several heap blocks.
  struct Machine {
    Machine();
    // The machine outlives its program (members are destroyed in reverse order).
    eel::Vm vm;
    double* x;
    double* y;
    std::unique_ptr<eel::Program> program;
  };

  Result result;
  std::unique_ptr<Machine> machine;
  bool stopWasReported = false;
};

}  // namespace tessaron
