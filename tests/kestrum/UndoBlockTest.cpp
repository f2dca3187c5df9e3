/*
 * Checks that nested UndoBlock objects open and close a single REAPER undo block, in normal flow
 * and while exceptions unwind. Each test builds blocks on the simulated REAPER and lets their
 * scopes end. It then hands the call log to the fixture's helper, which also empties the log for
 * the next round.
 */
#include "kestrum/UndoBlock.h"

#include "tests/support/reaper/SimulatedReaper.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

using kestrum::UndoBlock;
using testing::HasSubstr;

namespace {

class UndoBlockInReaper : public SimulatedReaper {
 protected:
  // Call it after the blocks' scopes have ended, since it expects the end call to be logged
  // already.
  void expectOneBlockLabelled(const char* label) {
    EXPECT_EQ(reaper.callCount("Undo_BeginBlock2"), 1);
    const auto ends = reaper.calls("Undo_EndBlock2");
    // Stops the helper here unless there is one end call, because ends[0] is read next.
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_THAT(ends[0].arguments, HasSubstr(std::string("\"") + label + "\""));
    EXPECT_THAT(ends[0].arguments, HasSubstr("-1"));
    // Without this the next round would count the earlier begin call too and see 2 instead of 1.
    reaper.clearCallLog();
  }
};

TEST_F(UndoBlockInReaper, OnlyTheOutermostOfNestedBlocksReachesReaper) {
  ReaProject* project = reaper.currentProject();
  {
    UndoBlock outer("Rename track", project);
    UndoBlock inner("Inner", project);
    EXPECT_EQ(reaper.callCount("Undo_BeginBlock2"), 1);
  }
  expectOneBlockLabelled("Rename track");

  { UndoBlock next("Next", project); }
  expectOneBlockLabelled("Next");
  EXPECT_TRUE(reaper.misuses().empty());
}

TEST_F(UndoBlockInReaper, ClosesWhenTheOperationInsideThrows) {
  ReaProject* project = reaper.currentProject();
  {
    UndoBlock outer("Outer", project);
    try {
      UndoBlock inner("Inner", project);
      throw std::runtime_error("inner operation failed");
    } catch (const std::runtime_error&) {
    }
  }
  expectOneBlockLabelled("Outer");

  // Here the exception leaves both blocks, so unwinding destroys inner before outer and the label
  // must still be the outer one's.
  try {
    UndoBlock outer("Outer", project);
    UndoBlock inner("Inner", project);
    throw std::runtime_error("operation failed");
  } catch (const std::runtime_error&) {
  }
  expectOneBlockLabelled("Outer");

  { UndoBlock afterwards("Afterwards", project); }
  expectOneBlockLabelled("Afterwards");
}

}  // namespace
