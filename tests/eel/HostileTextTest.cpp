#include "platform/eel/eel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

// Texts come from users and saved state: whatever they say, compiling must not overflow the stack, and running must
// end after a bounded amount of work.
namespace {

std::string repeat(const std::string& part, std::size_t count) {
  std::string result;
  result.reserve(part.size() * count);
  for (std::size_t i = 0; i < count; ++i) {
    result += part;
  }
  return result;
}

std::string nestedParentheses(std::size_t depth) {
  return "y = " + repeat("(", depth) + "1" + repeat(")", depth);
}

class HostileText : public testing::Test {
 protected:
  // Compiles and runs once; the value of the named variable afterwards.
  double run(const std::string& text, const char* variable) {
    eel::CompileError error;
    const std::unique_ptr<eel::Program> program = vm.compile(text, &error);
    EXPECT_TRUE(program) << error.message;
    if (program) {
      vm.execute(*program);
    }
    return *vm.registerVariable(variable);
  }

  void expectTooDeep(const std::string& text) {
    eel::CompileError error;
    EXPECT_EQ(vm.compile(text, &error), nullptr);
    EXPECT_EQ(error.message, "nesting deeper than " + std::to_string(eel::maxNesting) + " levels");
  }

  eel::Vm vm;
};

TEST_F(HostileText, ModerateNestingCompiles) {
  EXPECT_EQ(run(nestedParentheses(eel::maxNesting / 2), "y"), 1.0);
}

TEST_F(HostileText, DeepNestingOfEveryRecursiveFormGivesNoProgram) {
  const std::size_t deep = 100000;
  expectTooDeep(nestedParentheses(eel::maxNesting + 1));
  expectTooDeep(nestedParentheses(deep));
  expectTooDeep("y = " + repeat("sin(", deep) + "1" + repeat(")", deep));
  expectTooDeep("y = " + repeat("loop(1, ", deep) + "1" + repeat(")", deep));
  expectTooDeep("y = " + repeat("2^", deep) + "2");
  expectTooDeep(repeat("a = ", deep) + "1");
  expectTooDeep("y = " + repeat("x ? ", deep) + "1");
  expectTooDeep("y = " + repeat("1 ? 2 : ", deep) + "1");
}

// Forms that repeat without nesting are handled by iteration, so any length compiles and runs.
TEST_F(HostileText, LongFlatChainsCompileAndRun) {
  const std::size_t length = 10000;
  EXPECT_EQ(run("y = " + repeat("1 + ", length) + "1", "y"), length + 1.0);
  EXPECT_EQ(run("y = " + repeat("-", length) + "1", "y"), 1.0);
  EXPECT_EQ(run("y = " + repeat("!", length + 1) + "0", "y"), 1.0);
  EXPECT_EQ(run("y = 0;" + repeat("y += 1;", length), "y"), static_cast<double>(length));
}

// Every round of these loops runs at least five instructions, so a capped loop makes at most cap / 5 rounds; and
// the code outside the loops is short, so it makes more than cap / 10.
TEST_F(HostileText, EndlessLoopsStopAtTheInstructionCap) {
  const auto cap = static_cast<double>(eel::maxRunInstructions);
  EXPECT_EQ(run("while(1); y = 5", "y"), 5.0) << "the run goes on after the stopped loop";
  for (const char* text : {"n = 0; while(n += 1)", "n = 0; loop(1e300, n += 1)", "n = 0; loop(1 / 0, n += 1)",
                           "n = 0; loop(1e9, loop(1e9, n += 1))"}) {
    SCOPED_TRACE(text);
    const double n = run(text, "n");
    EXPECT_GT(n, cap / 10);
    EXPECT_LE(n, cap / 5);
  }
  EXPECT_EQ(run("n = 0; loop(0 / 0, n += 1)", "n"), 0.0);
  // Later loops of the same run find the budget spent.
  EXPECT_EQ(run("m = 0; while(1); loop(5, m += 1)", "m"), 0.0);
}

TEST_F(HostileText, ARunSaysWhetherTheCapStoppedIt) {
  const struct {
    const char* text;
    bool finished;
  } cases[] = {
      {"y = 1 - x", true},
      {"loop(1000, y += 1); while(y -= 1)", true},
      {"while(1)", false},
      {"loop(1e9, y += 1)", false},
      {"x < 0 ? while(1)", true},  // the endless loop is not reached
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::unique_ptr<eel::Program> program = vm.compile(c.text);
    ASSERT_TRUE(program);
    EXPECT_EQ(vm.execute(*program), c.finished);
  }
}

TEST_F(HostileText, EachRunHasItsOwnBudget) {
  const std::unique_ptr<eel::Program> program = vm.compile("while(n += 1)");
  vm.execute(*program);
  const double first = *vm.registerVariable("n");
  vm.execute(*program);
  EXPECT_EQ(*vm.registerVariable("n"), 2.0 * first);
}

TEST_F(HostileText, LoopsOverHugeBodiesStopAtTheCap) {
  const std::size_t statements = 10000;
  const double n = run("n = 0; loop(1e9, " + repeat("n += 1;", statements) + ")", "n");
  EXPECT_GE(n, static_cast<double>(statements)) << "the body runs as often as the cap allows";
  // Each statement is at least four instructions.
  EXPECT_LE(4 * n, static_cast<double>(eel::maxRunInstructions));
}

TEST_F(HostileText, ATextWhoseCodeAloneExceedsTheCapDoesNotCompile) {
  eel::CompileError error;
  EXPECT_FALSE(vm.compile("y = 0;" + repeat("y += 1;", eel::maxRunInstructions / 4), &error));
  EXPECT_EQ(error.message, "program too large");
}

// Random texts built from the language's own fragments (and some that are not): each either fails to compile with an
// error inside the text, or compiles and runs; the sanitizers watch for everything else.
TEST_F(HostileText, RandomTextsCompileOrFailCleanly) {
  const std::vector<std::string> fragments{
      "x",  "y",   "n",   "0",    "1",     ".5",   "1e308", "0x7fffffffffffffff", "$pi", "$x1F", "(",  ")",  "(",
      ")",  ";",   ",",   "?",    ":",     "=",    "+=",    "^=",  "%=",  "~=",  "|=", "+",  "-",  "*",   "/",
      "%",  "^",   "<<",  ">>",   "<",     "==",   "!==",   "&",   "|",   "~",   "&&", "||", "!",  "sin(", "min(",
      "atan2(", "loop(", "while(", "loop(1e9,", "1/0", "0/0", "-1e300", "//", "/*", "*/", "\n", "@", "\xff"};
  std::mt19937 random(20240611);
  std::uniform_int_distribution<std::size_t> pick(0, fragments.size() - 1);
  std::uniform_int_distribution<int> length(1, 30);
  int compiled = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    for (int n = length(random); n > 0; --n) {
      text += fragments[pick(random)] + " ";
    }
    eel::CompileError error;
    const std::unique_ptr<eel::Program> program = vm.compile(text, &error);
    if (program) {
      ++compiled;
      vm.execute(*program);
    } else {
      EXPECT_LE(error.offset, text.size()) << text;
      EXPECT_FALSE(error.message.empty()) << text;
    }
  }
  EXPECT_GT(compiled, 100);
}

// Random bytes, zero bytes and bytes above 0x7F included: a text that fails says why and names a place inside it (and
// that place's line); a text that compiles runs.
TEST_F(HostileText, RandomBytesCompileOrFailCleanly) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> byte(0, 255);
  int failed = 0;
  for (int i = 0; i < 5000; ++i) {
    std::string text(static_cast<std::size_t>(byte(random) % 16), '\0');
    for (char& c : text) {
      c = static_cast<char>(byte(random));
    }
    eel::CompileError error;
    const std::unique_ptr<eel::Program> program = vm.compile(text, &error);
    if (program) {
      vm.execute(*program);
      continue;
    }
    ++failed;
    SCOPED_TRACE(testing::PrintToString(text));
    EXPECT_FALSE(error.message.empty());
    ASSERT_LE(error.offset, text.size());
    const std::string before = text.substr(0, error.offset);
    EXPECT_EQ(error.line, 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')));
  }
  EXPECT_GT(failed, 4000) << "random bytes hardly ever make a program";
}

}  // namespace
