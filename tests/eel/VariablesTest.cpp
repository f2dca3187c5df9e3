/*
 * Checks where variables live and for how long. The machine owns the storage under
 * case-insensitive names; programs compiled on it and callers holding a registered pointer use the
 * same doubles. Values therefore pass from one run or program to the next, but not between
 * machines.
 */
#include "platform/eel/eel.h"

#include <gtest/gtest.h>

namespace {

class Variables : public testing::Test {
 protected:
  // The program is freed on return, so whatever a later call still sees is held by the machine. A
  // failed assertion here leaves only this helper, not the test that called it.
  void run(const char* text) {
    const std::unique_ptr<eel::Program> program = vm.compile(text);
    ASSERT_TRUE(program) << text;
    vm.execute(*program);
  }

  eel::Vm vm;
};

TEST_F(Variables, RegistrationGivesOneStoragePerCaseInsensitiveName) {
  double* x = vm.registerVariable("x");
  EXPECT_EQ(*x, 0.0);
  EXPECT_EQ(vm.registerVariable("X"), x);
  EXPECT_NE(vm.registerVariable("y"), x);
  *x = 0.5;
  EXPECT_EQ(*vm.registerVariable("x"), 0.5);
}

// Ten thousand new names make the machine's store grow; a container that moved its elements while
// growing would leave the first pointer dangling.
TEST_F(Variables, AddressesStayValidWhileManyMoreAreCreated) {
  double* first = vm.registerVariable("first");
  *first = 7.0;
  for (int i = 0; i < 10000; ++i) {
    vm.registerVariable("v" + std::to_string(i));
  }
  EXPECT_EQ(vm.registerVariable("first"), first);
  EXPECT_EQ(*first, 7.0);
}

TEST_F(Variables, ProgramsReadAndWriteRegisteredStorage) {
  double* x = vm.registerVariable("x");
  double* y = vm.registerVariable("y");
  const std::unique_ptr<eel::Program> program = vm.compile("y = X * 2");
  *x = 0.25;
  vm.execute(*program);
  EXPECT_EQ(*y, 0.5);
  *x = 0.5;
  vm.execute(*program);
  EXPECT_EQ(*y, 1.0);
}

TEST_F(Variables, VariablesOfATextStartAtZeroAndKeepTheirValueBetweenRuns) {
  double* y = vm.registerVariable("y");
  const std::unique_ptr<eel::Program> program = vm.compile("n += 1; y = n / 10");
  for (double expected : {0.1, 0.2, 0.3}) {
    vm.execute(*program);
    EXPECT_DOUBLE_EQ(*y, expected);
  }
  EXPECT_EQ(*vm.registerVariable("N"), 3.0);
}

TEST_F(Variables, VariablesOutliveTheirProgramAndAreSharedByLaterOnes) {
  run("last = 5");
  double* y = vm.registerVariable("y");
  run("y = last");
  EXPECT_EQ(*y, 5.0);
}

// The first run gives (1 + 0) / 2 and keeps last = 1; the second gives (0 + 1) / 2, so 0.5 comes
// out twice from different inputs.
TEST_F(Variables, RemembersStateBetweenRunsToSmoothValues) {
  double* x = vm.registerVariable("x");
  double* y = vm.registerVariable("y");
  const std::unique_ptr<eel::Program> program = vm.compile("y = (x + last) / 2; last = x;");
  *x = 1.0;
  vm.execute(*program);
  EXPECT_EQ(*y, 0.5);
  *x = 0.0;
  vm.execute(*program);
  EXPECT_EQ(*y, 0.5);
}

TEST_F(Variables, MachinesDoNotShareVariables) {
  eel::Vm other;
  run("shared = 1");
  EXPECT_EQ(*other.registerVariable("shared"), 0.0);
}

TEST_F(Variables, AProgramRunsOnlyOnTheMachineThatCompiledIt) {
  eel::Vm other;
  double* mine = vm.registerVariable("y");
  double* theirs = other.registerVariable("y");
  const std::unique_ptr<eel::Program> program = vm.compile("y = 1");
  // Running a program on a foreign machine must change neither machine, so both variables are
  // read.
  other.execute(*program);
  EXPECT_EQ(*mine, 0.0);
  EXPECT_EQ(*theirs, 0.0);
}

// Freeing such a program must not touch its machine; only the AddressSanitizer build can see a touch of the freed
// machine, so the name says so.
TEST_F(Variables, AProgramMayBeFreedAfterItsMachineUnderAddressSanitizer) {
  auto machine = std::make_unique<eel::Vm>();
  std::unique_ptr<eel::Program> program = machine->compile("y = 1");
  machine.reset();
  program.reset();
}

}  // namespace
