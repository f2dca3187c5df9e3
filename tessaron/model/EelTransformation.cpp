/*
 * Runs a value through an optional program, with x and y as its input and output. compile()
 * decides whether there is a program, and apply() returns the value unchanged without one.
 */
#include "tessaron/model/EelTransformation.h"

#include "kestrum/FailureReporting.h"

namespace tessaron {

EelTransformation::Machine::Machine() : x(vm.registerVariable("x")), y(vm.registerVariable("y")) {}

EelTransformation::EelTransformation(Result result) : result(result) {}

void EelTransformation::compile(const std::string& text) {
  stopWasReported = false;
  if (eel::isBlank(text)) {
    if (machine) {
      machine->program = nullptr;
    }
    return;
  }
  if (!machine) {
    machine = std::make_unique<Machine>();
  }
  machine->program = machine->vm.compile(text);
}

double EelTransformation::apply(double value) {
  if (!hasProgram()) {
    return value;
  }
  *machine->x = value;
  *machine->y = value;
  if (!machine->vm.execute(*machine->program) && !stopWasReported) {
    stopWasReported = true;
    kestrum::showOnConsole("EEL transformation stopped: too much work\n");
  }
  // A stopped run also ends here, returning whatever the variable holds by then.
  return result == Result::Y ? *machine->y : *machine->x;
}

}  // namespace tessaron
