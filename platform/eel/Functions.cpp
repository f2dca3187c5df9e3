#include "platform/eel/Functions.h"

#include <array>
#include <cmath>

namespace eel {
namespace {

double sign(double v) {
  return v > 0.0 ? 1.0 : v < 0.0 ? -1.0 : 0.0;
}

double square(double v) {
  return v * v;
}

double inverseSquareRoot(double v) {
  return 1.0 / std::sqrt(v);
}

// The standard functions are overloaded, so each is named through a plain double -> double wrapper.
template <double (*f)(double)>
double one(double v) {
  return f(v);
}

template <double (*f)(double, double)>
double two(double a, double b) {
  return f(a, b);
}

// min and max ignore a NaN operand, so the result does not depend on the order of the arguments.
const std::array<Function, 20> functions{{
    {"sin", 1, one<std::sin>, nullptr},
    {"cos", 1, one<std::cos>, nullptr},
    {"tan", 1, one<std::tan>, nullptr},
    {"asin", 1, one<std::asin>, nullptr},
    {"acos", 1, one<std::acos>, nullptr},
    {"atan", 1, one<std::atan>, nullptr},
    {"sqrt", 1, one<std::sqrt>, nullptr},
    {"exp", 1, one<std::exp>, nullptr},
    {"log", 1, one<std::log>, nullptr},
    {"log10", 1, one<std::log10>, nullptr},
    {"abs", 1, one<std::fabs>, nullptr},
    {"floor", 1, one<std::floor>, nullptr},
    {"ceil", 1, one<std::ceil>, nullptr},
    {"sign", 1, sign, nullptr},
    {"sqr", 1, square, nullptr},
    {"invsqrt", 1, inverseSquareRoot, nullptr},
    {"atan2", 2, nullptr, two<std::atan2>},
    {"pow", 2, nullptr, two<std::pow>},
    {"min", 2, nullptr, two<std::fmin>},
    {"max", 2, nullptr, two<std::fmax>},
}};

}  // namespace

const Function* findFunction(std::string_view name) {
  for (const Function& function : functions) {
    if (function.name == name) {
      return &function;
    }
  }
  return nullptr;
}

}  // namespace eel
