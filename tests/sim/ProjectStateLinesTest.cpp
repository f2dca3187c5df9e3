// The project-state context the simulated REAPER hands to "projectconfig" callbacks, used through REAPER's interface.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/ProjectStateLines.h"

namespace {

TEST(ProjectStateLinesTest, LinesAreFormattedAsPrintfDoesAndTheOutputSizeCountsTheirBytes) {
  sim::ProjectStateLines lines;
  ProjectStateContext& context = lines;
  context.AddLine("%s", "<TESSARON 100% \"sure\"");
  context.AddLine("VALUE %d %.2f", 7, 0.5);
  context.AddLine("%s", "");
  context.AddLine(nullptr);

  EXPECT_EQ(lines.lines(), (std::vector<std::string>{"<TESSARON 100% \"sure\"", "VALUE 7 0.50", "", ""}));
  // Each line with its line end.
  EXPECT_EQ(context.GetOutputSize(), 22 + 13 + 1 + 1);
}

TEST(ProjectStateLinesTest, ReadingGivesEachLineOnceThenTheEnd) {
  sim::ProjectStateLines lines({"<TESSARON", "a much longer line than the buffer"});
  ProjectStateContext& context = lines;
  char buffer[8];
  EXPECT_EQ(context.GetLine(buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "<TESSAR");
  EXPECT_EQ(context.GetLine(buffer, sizeof buffer), 0);
  EXPECT_EQ(context.GetLine(buffer, sizeof buffer), -1);
}

}  // namespace
