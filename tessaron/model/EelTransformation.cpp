#include "tessaron/model/EelTransformation.h"

#include "kestrum/FailureReporting.h"

namespace tessaron {

EelTransformation::EelTransformation(Result result)
    : result(result), x(vm.registerVariable("x")), y(vm.registerVariable("y")) {}

void EelTransformation::compile(const std::string& text) {
  program = eel::isBlank(text) ? nullptr : vm.compile(text);
  stopWasReported = false;
}

double EelTransformation::apply(double value) {
  if (!program) {
    return value;
  }
  *x = value;
  *y = value;
  if (!vm.execute(*program) && !stopWasReported) {
    stopWasReported = true;
    kestrum::showOnConsole("EEL transformation stopped: too much work\n");
  }
  return result == Result::Y ? *y : *x;
}

}  // namespace tessaron
