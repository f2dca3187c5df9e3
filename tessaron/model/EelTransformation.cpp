#include "tessaron/model/EelTransformation.h"

namespace tessaron {

EelTransformation::EelTransformation(Result result)
    : result(result), x(vm.registerVariable("x")), y(vm.registerVariable("y")) {}

void EelTransformation::compile(const std::string& text) {
  program = eel::isBlank(text) ? nullptr : vm.compile(text);
}

double EelTransformation::apply(double value) {
  if (!program) {
    return value;
  }
  *x = value;
  *y = value;
  vm.execute(*program);
  return result == Result::Y ? *y : *x;
}

}  // namespace tessaron
