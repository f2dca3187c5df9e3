#pragma once

#include <string_view>

namespace eel {

// A built-in function of fixed arity: one of the two pointers is set.
struct Function {
  std::string_view name;  // lower case
  int arity;
  double (*function1)(double);
  double (*function2)(double, double);
};

// The built-in function of that lower-case name, or nullptr. (loop and while are syntax, not functions.)
const Function* findFunction(std::string_view name);

}  // namespace eel
