#pragma once

#include <cmath>
#include <cstdint>

// The language's value rules, defined for every double (NaN and infinities included) without undefined behaviour.
namespace eel::arithmetic {

constexpr double tolerance = 0.00001;

// A value counts as true when it is not within the tolerance of 0; NaN is false.
inline bool isTrue(double v) {
  return std::fabs(v) >= tolerance;
}

inline double fromBool(bool b) {
  return b ? 1.0 : 0.0;
}

// Truncation toward zero; NaN and values beyond the 64-bit range become 0 (a plain cast would be undefined).
inline std::int64_t toInteger(double v) {
  return v > -9.2e18 && v < 9.2e18 ? static_cast<std::int64_t>(v) : 0;
}

inline bool equal(double a, double b) {
  return a == b || std::fabs(a - b) < tolerance;
}

// Integer remainder of the truncated operands; a divisor of 0 gives 0 (and -1 as well, which avoids the overflow of
// the smallest integer divided by -1; the remainder is 0 anyway).
inline double modulo(double a, double b) {
  const std::int64_t divisor = toInteger(b);
  if (divisor == 0 || divisor == -1) {
    return 0.0;
  }
  return static_cast<double>(toInteger(a) % divisor);
}

// Shifts of the truncated operands; counts outside 0..63 give 0.
inline double shiftLeft(double a, double b) {
  const std::int64_t count = toInteger(b);
  if (count < 0 || count > 63) {
    return 0.0;
  }
  return static_cast<double>(static_cast<std::int64_t>(static_cast<std::uint64_t>(toInteger(a)) << count));
}

inline double shiftRight(double a, double b) {
  const std::int64_t count = toInteger(b);
  if (count < 0 || count > 63) {
    return 0.0;
  }
  return static_cast<double>(toInteger(a) >> count);
}

inline double bitAnd(double a, double b) {
  return static_cast<double>(toInteger(a) & toInteger(b));
}

inline double bitXor(double a, double b) {
  return static_cast<double>(toInteger(a) ^ toInteger(b));
}

inline double bitOr(double a, double b) {
  return static_cast<double>(toInteger(a) | toInteger(b));
}

}  // namespace eel::arithmetic
