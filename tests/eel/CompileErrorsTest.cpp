/*
 * Feeds faulty texts to the EEL compiler and checks that each gives no program but an exact
 * message with a line and column. The tables group the faults by kind, and one parameterized test
 * runs every row on a fresh Vm, so no row depends on another. Lines and columns count from 1, and
 * a fault at the end of the text is placed one past its last character: "y = " has four characters
 * and fails at column 5.
 */
#include "platform/eel/eel.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct Case {
  std::string text;
  std::string message;
  std::size_t line;
  std::size_t column;

  // Lets GoogleTest print the faulty text when a row fails.
  friend std::ostream& operator<<(std::ostream& out, const Case& c) { return out << '"' << c.text << '"'; }
};

class CompileErrors : public testing::TestWithParam<Case> {};

TEST_P(CompileErrors, GiveNoProgramAndSayWhyAndWhere) {
  const Case& c = GetParam();
  eel::Vm vm;
  eel::CompileError error;
  EXPECT_EQ(vm.compile(c.text, &error), nullptr);
  EXPECT_EQ(error.message, c.message);
  EXPECT_EQ(error.line, c.line);
  EXPECT_EQ(error.column, c.column);
}

// Some columns show how the text is split: "<<=" is read as "<<" and then "=", so the fault is at
// column 9, and in "(;)" the empty statement is passed over and the ")" is at fault. "\r\n" counts
// as one line break.
INSTANTIATE_TEST_SUITE_P(Syntax, CompileErrors, testing::Values(
    Case{"y = ", "expected an expression but found end of text", 1, 5},
    Case{"y = (x", "expected ')' but found end of text", 1, 7},
    Case{"y = 1)", "unexpected ')'", 1, 6},
    Case{"y = ()", "expected an expression but found ')'", 1, 6},
    Case{"y = (;)", "expected an expression but found ')'", 1, 7},
    Case{"y = 1 x = 2", "expected ';' but found 'x'", 1, 7},
    Case{"y = 2x", "expected ';' but found 'x'", 1, 6},
    Case{"y = 2 ^", "expected an expression but found end of text", 1, 8},
    Case{"y = x ? : 1", "expected an expression but found ':'", 1, 9},
    Case{"y = x : 1", "expected ';' but found ':'", 1, 7},
    Case{"y = x <<= 1", "expected an expression but found '='", 1, 9},
    Case{"y = 1;\r\nz = (2 +;", "expected an expression but found ';'", 2, 9},
    Case{"function f() (1)", "expected ';' but found 'f'", 1, 10}));

// The place given is that of the operator, not of the left side. Parentheses around a variable are
// enough to make it unassignable.
INSTANTIATE_TEST_SUITE_P(Assignment, CompileErrors, testing::Values(
    Case{"1 = x", "the left side of '=' is not a variable", 1, 3},
    Case{"y + 1 = 2", "the left side of '=' is not a variable", 1, 7},
    Case{"(y) += 1", "the left side of '+=' is not a variable", 1, 5},
    Case{"y = -z = 2", "the left side of '=' is not a variable", 1, 8}));

// An unknown name or a wrong number of arguments is placed at the function's name, whereas empty
// parentheses and a malformed loop or while are placed at the unexpected token.
INSTANTIATE_TEST_SUITE_P(Functions, CompileErrors, testing::Values(
    Case{"foo(x)", "unknown function 'foo'", 1, 1},
    Case{"y = min(x)", "min takes 2 arguments, not 1", 1, 5},
    Case{"y = sin(x, 1)", "sin takes 1 argument, not 2", 1, 5},
    Case{"y = printf(x)", "unknown function 'printf'", 1, 5},
    Case{"y = sin()", "expected an expression but found ')'", 1, 9},
    Case{"loop(3)", "expected ',' but found ')'", 1, 7},
    Case{"loop(3, y, 1)", "expected ')' but found ','", 1, 10},
    Case{"while()", "expected an expression but found ')'", 1, 7}));

// Bytes that are not printable ASCII are reported in hexadecimal, one byte at a time. The
// zero-byte row passes its length, as the string would otherwise end before that byte.
INSTANTIATE_TEST_SUITE_P(Characters, CompileErrors, testing::Values(
    Case{"y = x @ 2", "unexpected character '@'", 1, 7},
    Case{"y = x[0]", "unexpected character '['", 1, 6},
    Case{"y = 'a'", "unexpected character '''", 1, 5},
    Case{"y = \"s\"", "unexpected character '\"'", 1, 5},
    Case{"y = \xC3\xA9", "unexpected character 0xC3", 1, 5},
    Case{std::string("y = 1\0", 6), "unexpected character 0x00", 1, 6},
    Case{"y = $foo", "unknown constant '$foo'", 1, 5},
    Case{"y = $", "unknown constant '$'", 1, 5},
    Case{"y = 0x", "malformed number '0x'", 1, 5},
    Case{"y = $x1G", "unknown constant '$x1G'", 1, 5},
    Case{"y = 1 /* open", "unterminated comment", 1, 7},
    Case{"y = " + std::string(128, 'a'), "identifier longer than 127 characters", 1, 5}));

// The counterpart of the row with 128 letters: 127 is still accepted. That row spells the limit
// out, so it must change along with the constant.
TEST(CompileErrors, AnIdentifierOfTheLongestLengthCompiles) {
  eel::Vm vm;
  EXPECT_NE(vm.compile("y = " + std::string(eel::maxIdentifierLength, 'a')), nullptr);
}

}  // namespace
