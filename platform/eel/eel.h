#pragma once

// The EEL expression language: small user programs over named double variables.
//
//   eel::Vm vm;
//   double* x = vm.registerVariable("x");
//   double* y = vm.registerVariable("y");
//   std::unique_ptr<eel::Program> program = vm.compile("y = 1 - x");  // nullptr when the text does not compile
//   *x = *y = 0.25;
//   vm.execute(*program);                                             // *y is now 0.75
//
// The language: numbers (12, .5, 1e-3, 0x1F, $x1F), constants $pi $e $phi, case-insensitive variables, and, tightest
// first: prefix - + ! (so -x^2 is (-x)^2); ^ (power, right to left); * / % (% on integers, % 0 gives 0); + -;
// << >>; < > <= >=; == != (equal within 0.00001) === !== (exact); & (and); ~ (xor); | (or); && || (short circuit);
// c ? a : b and c ? a (0 when false); = += -= *= /= %= ^= |= &= ~= (right to left, to a variable only); ';' between
// statements, and ( ; ) blocks whose value is their last statement. A value is true when it is not within 0.00001 of
// 0 (NaN is false). Functions: sin cos tan asin acos atan sqrt exp log log10 abs floor ceil sign sqr invsqrt,
// atan2(y, x) pow(x, y) min(a, b) max(a, b); loop(count, body) and while(body), both of value 0. Comments // and /* */.
// Where integer, comparison and logical operators mix, parentheses make the intent plain to every reader.

#include "platform/eel/CompileError.h"
#include "platform/eel/Limits.h"
#include "platform/eel/Program.h"
#include "platform/eel/Vm.h"
#include "platform/eel/WhiteSpace.h"
