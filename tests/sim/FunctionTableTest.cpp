/*
 * Checks the lookup from function name to simulated API function, and how loadReaperFunctions
 * copes with names that the lookup refuses.
 */
#include "sim/FunctionTable.h"
#include "tests/support/reaper/SimulatedReaper.h"

#include <gmock/gmock.h>

using FunctionTableTest = SimulatedReaper;

TEST_F(FunctionTableTest, answersEveryNameOfTheTableAndNothingElse) {
  for (const char* name : reaperFunctionNames()) EXPECT_NE(nullptr, sim::getFunction(name)) << name;
  EXPECT_EQ(nullptr, sim::getFunction("NoSuchFunction"));
  EXPECT_EQ(nullptr, sim::getFunction(nullptr));
  EXPECT_EQ(reinterpret_cast<void*>(GetAppVersion), sim::getFunction("GetAppVersion"));
}

TEST_F(FunctionTableTest, withheldFunctionsComeBackNullAndAreCounted) {
  reaper.withholdFunction("GetAppVersion");
  reaper.withholdFunction("CountTracks");
  std::vector<std::string> missing;
  // The result is the number of functions not found, and their names go into the vector in no
  // promised order.
  EXPECT_EQ(2, loadReaperFunctions(&sim::getFunction, missing));
  EXPECT_THAT(missing, ::testing::UnorderedElementsAre("GetAppVersion", "CountTracks"));
  EXPECT_EQ(nullptr, GetAppVersion);

  // With everything withheld, the count must equal the whole name table.
  reaper.withholdAllFunctions(true);
  EXPECT_EQ(static_cast<int>(reaperFunctionNames().size()), loadReaperFunctions(&sim::getFunction));
}
