/*
 * Checks what short formula texts compute. Each table row names a text, the value x and y start
 * from, and the variable to read back with its expected result. One shared test body compiles the
 * text on a machine of its own, seeds both variables, runs the program once and compares, so no
 * state passes from row to row. The tables below are grouped by topic, and a new rule of the
 * language needs only a new row.
 */
#include "platform/eel/eel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double inf = std::numeric_limits<double>::infinity();
const double nan = std::nan("");

// A run as the absolute mode makes it: x and y both start with the incoming value.
struct Case {
  const char* text;
  double input;
  double expected;
  const char* result = "y";  // the variable read afterwards

  // GoogleTest finds this operator when it names a failing row; without it the struct would be
  // shown as raw bytes. The expected value is left out because the failed matcher prints it.
  friend std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << '"' << c.text << "\" with " << c.input << " -> " << c.result;
  }
};

class Results : public testing::TestWithParam<Case> {};

TEST_P(Results, RunGivesExpectedValue) {
  const Case& c = GetParam();
  eel::Vm vm;
  double* x = vm.registerVariable("x");
  double* y = vm.registerVariable("y");
  eel::CompileError error;
  const std::unique_ptr<eel::Program> program = vm.compile(c.text, &error);
  // Stops here rather than noting the failure and going on, because the run below dereferences the
  // program.
  ASSERT_TRUE(program) << error.message << " at column " << error.column;
  *x = *y = c.input;
  vm.execute(*program);
  // Asking for a name that exists returns its storage, so this reads the result. The matcher takes
  // two NaNs as equal, which an ordinary comparison never does, and the tolerance absorbs rounding
  // in rows such as sin and log.
  EXPECT_THAT(*vm.registerVariable(c.result), testing::NanSensitiveDoubleNear(c.expected, 1e-12));
}

INSTANTIATE_TEST_SUITE_P(TextsUsersWrite, Results, testing::Values(
    Case{"y = 1 - x", 0.25, 0.75},
    Case{"x = 1 - y", 0.25, 0.75, "x"},
    Case{"y = x / 2", 0.5, 0.25},
    Case{"y = x^2", 0.5, 0.25},
    Case{"x = y^0.5", 0.25, 0.5, "x"},
    Case{"y = floor(x * 4) / 4", 0.6, 0.5},
    Case{"y = min(max(x, 0.2), 0.8)", 0.9, 0.8},
    Case{"y = min(max(x, 0.2), 0.8)", 0.1, 0.2},
    Case{"y = sin(x * $pi / 2)", 1.0, 1.0},
    Case{"y = x > 0.5 ? 1 : 0", 0.75, 1.0},
    Case{"y = x > 0.5 ? 1 : 0", 0.25, 0.0},
    Case{"x < 0.1 ? y = 0;", 0.05, 0.0},
    Case{"x < 0.1 ? y = 0;", 0.3, 0.3},
    Case{"y = x /* half */ / 2 // done", 0.5, 0.25},
    Case{"\r\n\ty\r\n=\r\n1 - x\r\n", 0.25, 0.75},
    Case{"Y = X * 2", 0.4, 0.8}));

// No row here writes y, so it must keep the incoming 0.3; a text with nothing to run still has to
// compile to a program.
INSTANTIATE_TEST_SUITE_P(PassThrough, Results, testing::Values(
    Case{"", 0.3, 0.3},
    Case{" \r\n", 0.3, 0.3},
    Case{"// nothing\r\n/* at all */", 0.3, 0.3},
    Case{";;", 0.3, 0.3},
    Case{"z = 5", 0.3, 0.3}));

// The numbers are chosen so that another grouping gives another result. Unary minus binds tighter
// than ^, so -x^2 is (-3)^2 = 9, while ^ itself groups from the right: 2^(3^2) = 512. In 1 | 6 ~ 3
// & 5 the & goes first (1), then ~ as exclusive or (6 ~ 1 = 7), then |. Two minus signs in a row
// are two negations, not a decrement.
INSTANTIATE_TEST_SUITE_P(Precedence, Results, testing::Values(
    Case{"y = -x^2", 3.0, 9.0},
    Case{"y = 2 - x^2", 3.0, -7.0},
    Case{"y = 1 + 2 * 3", 0, 7.0},
    Case{"y = (1 + 2) * 3", 0, 9.0},
    Case{"y = 2^3^2", 0, 512.0},
    Case{"y = 10 - 4 - 3", 0, 3.0},
    Case{"y = 16 / 4 / 2", 0, 2.0},
    Case{"y = 1 + 2 < 4", 0, 1.0},
    Case{"y = 1 < 2 == 1", 0, 1.0},
    Case{"y = 1 << 2 + 1", 0, 8.0},
    Case{"y = 6 & 3 == 3", 0, 0.0},
    Case{"y = 1 | 6 ~ 3 & 5", 0, 7.0},
    Case{"y = 0 && 1 || 1", 0, 1.0},
    Case{"y = --x", 2.0, 2.0},
    Case{"y = !!x", 2.0, 1.0},
    Case{"y = - -+-x", 2.0, -2.0},
    Case{"x > .5 ? y = 1 : y = 0", 0.75, 1.0},
    Case{"x > .5 ? y = 1 : y = 0", 0.25, 0.0},
    Case{"y = x > 1 ? 1 : x > 0.5 ? 2 : 3", 0.75, 2.0},
    Case{"y = x ? x > 1 ? 5 : 6 : 7", 0.75, 6.0}));

// An assignment yields the value it stored, and a parenthesised sequence yields its last
// expression. A conditional without an else branch yields 0 when false, so assigning it overwrites
// y.
INSTANTIATE_TEST_SUITE_P(Assignments, Results, testing::Values(
    Case{"y = x = 4", 0, 4.0},
    Case{"y = x = 4", 0, 4.0, "x"},
    Case{"y = (x += 1) * 2", 1.0, 4.0},
    Case{"y += 3", 2.0, 5.0},
    Case{"y -= 3", 2.0, -1.0},
    Case{"y *= 3", 2.0, 6.0},
    Case{"y /= 4", 2.0, 0.5},
    Case{"y %= 4", 7.0, 3.0},
    Case{"y ^= 3", 2.0, 8.0},
    Case{"y |= 2", 5.0, 7.0},
    Case{"y &= 6", 7.0, 6.0},
    Case{"y ~= 3", 6.0, 5.0},
    Case{"y = (z = 3; z * 2)", 0, 6.0},
    Case{"y = 1;;; y = y + 1;", 0, 2.0},
    Case{"y = x > 0.5 ? 1", 0.25, 0.0}));

// == and != allow a small difference: 1e-6 still counts as equal, 1e-4 does not; === and !== allow
// none. Equal infinities must match although their difference is NaN. Conditions are lenient too:
// 0.000001 is false, while -0.5 is true.
INSTANTIATE_TEST_SUITE_P(Equality, Results, testing::Values(
    Case{"y = 0.1 + 0.2 == 0.3", 0, 1.0},
    Case{"y = 1 == 1.000001", 0, 1.0},
    Case{"y = 1 == 1.0001", 0, 0.0},
    Case{"y = 1 != 1.000001", 0, 0.0},
    Case{"y = 1 === 1.000001", 0, 0.0},
    Case{"y = 1 !== 1.000001", 0, 1.0},
    Case{"y = 1 / 0 == 1 / 0", 0, 1.0},
    Case{"y = 0.000001 ? 1 : 2", 0, 2.0},
    Case{"y = -0.5 ? 1 : 2", 0, 1.0}));

// Operands lose their fraction first: 7.9 % 3.9 is 7 % 3 = 1, and 5 % 0.5 becomes a division by
// zero, which gives 0. Shift counts of 64 or -1 also give 0, and 1e300, too large for an integer,
// counts as 0. In plain C++ these cases would be undefined behaviour.
INSTANTIATE_TEST_SUITE_P(IntegerOperators, Results, testing::Values(
    Case{"y = 7 % 3", 0, 1.0},
    Case{"y = -7 % 3", 0, -1.0},
    Case{"y = 7.9 % 3.9", 0, 1.0},
    Case{"y = 5 % 0", 0, 0.0},
    Case{"y = 5 % 0.5", 0, 0.0},
    Case{"y = 5 % -1", 0, 0.0},
    Case{"y = 6 & 3", 0, 2.0},
    Case{"y = 6 | 3", 0, 7.0},
    Case{"y = 6 ~ 3", 0, 5.0},
    Case{"y = 1 << 4", 0, 16.0},
    Case{"y = -16 >> 2", 0, -4.0},
    Case{"y = 1 << 64", 0, 0.0},
    Case{"y = 1 << -1", 0, 0.0},
    Case{"y = 1e300 | 1", 0, 1.0}));

// Division follows IEEE doubles; NaN counts as false, compares unequal and is skipped by min and max.
INSTANTIATE_TEST_SUITE_P(DivisionByZeroAndNan, Results, testing::Values(
    Case{"y = 1 / 0", 0, inf},
    Case{"y = -1 / 0", 0, -inf},
    Case{"y = 0 / 0", 0, nan},
    Case{"y = x / 0", 0, nan},
    Case{"y = sqrt(-1)", 0, nan},
    Case{"y = x > 0.5 ? 1 : 0", nan, 0.0},
    Case{"y = x ? 1 : 2", nan, 2.0},
    Case{"y = !x", nan, 1.0},
    Case{"y = x == x", nan, 0.0},
    Case{"y = x != x", nan, 1.0},
    Case{"y = x && 1", nan, 0.0},
    Case{"y = min(x, 3)", nan, 3.0},
    Case{"y = max(3, x)", nan, 3.0},
    Case{"y = x % 3", nan, 0.0},
    Case{"y = x | 0", inf, 0.0},
    Case{"y = 1 - x", nan, nan}));

INSTANTIATE_TEST_SUITE_P(Functions, Results, testing::Values(
    Case{"y = sqrt(x)", 0.25, 0.5},
    Case{"y = sin($pi / 2)", 0, 1.0},
    Case{"y = cos(0)", 0, 1.0},
    Case{"y = tan($pi / 4)", 0, 1.0},
    Case{"y = asin(1)", 0, pi / 2},
    Case{"y = acos(1)", 0, 0.0},
    Case{"y = atan(1)", 0, pi / 4},
    Case{"y = exp(1)", 0, std::exp(1.0)},
    Case{"y = log($e)", 0, 1.0},
    Case{"y = log10(1000)", 0, 3.0},
    Case{"y = abs(-2)", 0, 2.0},
    Case{"y = floor(-1.5)", 0, -2.0},
    Case{"y = ceil(1.2)", 0, 2.0},
    Case{"y = sign(-3) * 10 + sign(0) + sign(5) * 100", 0, 90.0},
    Case{"y = sqr(3)", 0, 9.0},
    Case{"y = invsqrt(4)", 0, 0.5},
    Case{"y = atan2(1, 1)", 0, pi / 4},
    Case{"y = pow(2, 10)", 0, 1024.0},
    Case{"y = min(2, 3) * 10 + max(2, 3)", 0, 23.0},
    Case{"y = SQRT(x)", 4.0, 2.0},
    Case{"y = max((z = 2; z + 1), 1)", 0, 3.0}));

// The hexadecimal row adds 31 + 16 + 255 = 302, covering both prefixes and mixed case. Exponents
// beyond the range of a double end in infinity or 0 instead of failing to compile.
INSTANTIATE_TEST_SUITE_P(Numbers, Results, testing::Values(
    Case{"y = .5 + 5. + 1e-3 + 2E2", 0, 205.501},
    Case{"y = 0x1F + $x10 + 0XfF", 0, 302.0},
    Case{"y = $PI - $pi + $E + $phi", 0, std::exp(1.0) + 1.6180339887498949},
    Case{"y = 1e999", 0, inf},
    Case{"y = 1e-999", 0, 0.0},
    Case{"y = 0.0000000000000000000000000001e-330", 0, 0.0}));

// The loop count is truncated and read once: raising n inside the body still leaves three rounds.
// A negative or NaN count runs nothing, and loop and while themselves yield 0. While repeats as
// long as its last expression is true, so y doubles up to 128, the first value not below 100. &&
// and || skip a right side that cannot matter and yield 0 or 1, not an operand.
INSTANTIATE_TEST_SUITE_P(Loops, Results, testing::Values(
    Case{"y = 0; loop(5, y += 1)", 0, 5.0},
    Case{"y = 0; loop(2.9, y += 1)", 0, 2.0},
    Case{"loop(-1, y = 7)", 0.3, 0.3},
    Case{"loop(x, y = 7)", nan, nan},
    Case{"y = 0; loop(3, y += 1; y += 10)", 0, 33.0},
    Case{"y = 0; loop(3, loop(4, y += 1))", 0, 12.0},
    Case{"n = 3; y = 0; loop(n, n += 1; y += 1)", 0, 3.0},
    Case{"y = loop(3, 7)", 5.0, 0.0},
    Case{"n = 0; while((n += 1) < 10); y = n", 0, 10.0},
    Case{"y = 1; while(y *= 2; y < 100)", 0, 128.0},
    Case{"y = while(0)", 5.0, 0.0},
    Case{"0 && (y = 5)", 0.3, 0.3},
    Case{"1 || (y = 5)", 0.3, 0.3},
    Case{"y = 2 && 3", 0, 1.0},
    Case{"y = 0 || 0.5", 0, 1.0}));

}  // namespace
