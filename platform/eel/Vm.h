#pragma once

#include "platform/eel/CompileError.h"
#include "platform/eel/Program.h"

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace eel {

// A machine: the variables that programs compiled in it read and write. Names are case-insensitive; a variable is
// created on first use (by registration or by a compiled text) with the value 0 and lives, with its value, as long
// as the machine, across runs and recompilations.
//
// Threads: a machine and its programs belong to one thread at a time (the absolute mode uses them on the host's main
// thread only); nothing is locked. Free a machine by destroying it, after its programs.
class Vm {
 public:
  Vm();
  ~Vm();
  Vm(const Vm&) = delete;
  Vm& operator=(const Vm&) = delete;

  // The storage of the variable of that name, created with 0 if new. The address stays valid as long as the machine;
  // the same name (in any letter case) always gives the same address.
  double* registerVariable(std::string_view name);

  // Compiles a whole text; nullptr when it does not compile, and then *error (if given) says why and where. Only a
  // text that compiles creates its variables. A text with nothing but white space and comments compiles to a program
  // that does nothing. Never throws for any text.
  std::unique_ptr<Program> compile(std::string_view text, CompileError* error = nullptr);

  // Runs the program once on this machine's variables. Never throws and always ends: a run executes at most
  // maxRunInstructions instructions (see Limits.h); a loop beyond that stops, and the run goes on after it. Returns
  // false when that happened: the run was stopped short of what the text asked for. A program compiled by another
  // machine is not run (true).
  bool execute(const Program& program);

 private:
  std::deque<double> values_;  // a deque keeps the addresses handed out stable
  std::unordered_map<std::string, double*> variables_;
};

}  // namespace eel
