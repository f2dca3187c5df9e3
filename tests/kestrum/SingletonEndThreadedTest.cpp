// The wrapper's singletons end in one order whatever ends them (kestrum/SingletonHolder.h), and each end does only what
// its moment allows: destroyInstance and the end with the module wait, within the bound, for a thread inside one of the
// surface's entries (the module's end tells a leak on the standard error stream only: no later tick shows it on the
// console); the Windows unload, under the loader lock, never waits for it; the Windows process end calls, waits for
// and frees nothing. A thread inside an entry is one that an older REAPER reports on (SurfaceEntries).
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "kestrum/HelperControlSurface.h"
#include "kestrum/Reaper.h"
#include "kestrum/SingletonHolder.h"
#include "kestrum/SurfaceEntries.h"
#include "tests/kestrum/HeldEntry.h"
#include "tests/kestrum/WrapperSingletons.h"

namespace kestrum {
namespace {

const std::string leftAllocatedLine =
    "The control surface was left allocated: another thread stayed inside one of its entries.\n";

class SingletonEndThreadedTest : public WrapperSingletons {
 protected:
  void SetUp() override {
    WrapperSingletons::SetUp();
    track = reaper.addTrack("Bass");
    reaper.runMainLoopCycle();
  }

  void TearDown() override {
    SurfaceEntries::setWaitLimit(SurfaceEntries::defaultWaitLimit);
    WrapperSingletons::TearDown();
  }

  // A task that owns the token waits in the surface's run loop: the token outlives the surface only while the surface
  // is left allocated.
  std::weak_ptr<int> tokenOfAPendingTask() {
    const auto token = std::make_shared<int>(0);
    wrapper().executeLaterInMainThread([token] {});
    return token;
  }

  bool reaperHoldsNothing() {
    return reaper.surfaceCount() == 0 && reaper.registeredHookCount() == 0 && reaper.audioHookCount() == 0 &&
           reaper.projectConfigCount() == 0;
  }

  MediaTrack* track = nullptr;
};

struct EndCase {
  SingletonEnd how;
  // Whether the end looks at the thread inside before it gives up (the wait within the bound).
  bool waits;
  // Whether a surface left allocated is told on REAPER's console too (always on the standard error stream).
  bool toldOnConsole;
};

const EndCase endsThatTakeBackAndFree[] = {
    {SingletonEnd::destroyed, true, true},
    {SingletonEnd::moduleEnded, true, false},
    {SingletonEnd::unloadedUnderLoaderLock, false, false},
};

TEST_F(SingletonEndThreadedTest, eachEndTakesEverythingBackFromReaperAndFreesTheSurfaceWhenNoThreadIsInside) {
  for (const EndCase& c : endsThatTakeBackAndFree) {
    SCOPED_TRACE(static_cast<int>(c.how));
    createSingletons();
    const std::weak_ptr<int> token = tokenOfAPendingTask();
    ASSERT_FALSE(token.expired());

    SingletonHolder::end(c.how);

    EXPECT_TRUE(reaperHoldsNothing());
    EXPECT_TRUE(token.expired());
    EXPECT_EQ(nullptr, SingletonHolder::surface());
    EXPECT_EQ(nullptr, SingletonHolder::reaper());
    EXPECT_TRUE(reaper.misuses().empty());
  }
}

TEST_F(SingletonEndThreadedTest, aThreadInsideAnEntryKeepsTheSurfaceAllocatedAndOnlyTheEndsThatMayWaitWaitForIt) {
  for (const EndCase& c : endsThatTakeBackAndFree) {
    SCOPED_TRACE(static_cast<int>(c.how));
    createSingletons();
    const std::string consoleBefore = reaper.consoleText();
    HelperControlSurface* left = &surface();
    const std::weak_ptr<int> token = tokenOfAPendingTask();
    HeldEntry held(*left, track);
    // The thread stays inside past the bound (long enough that the end looks at it at least once).
    SurfaceEntries::setWaitLimit(std::chrono::milliseconds(200));

    testing::internal::CaptureStderr();
    SingletonHolder::end(c.how);
    const std::string told = testing::internal::GetCapturedStderr();

    EXPECT_EQ(c.waits, held.looks() > 0) << held.looks() << " looks";
    EXPECT_EQ(leftAllocatedLine, told);
    EXPECT_EQ(consoleBefore + (c.toldOnConsole ? leftAllocatedLine : ""), reaper.consoleText());
    EXPECT_TRUE(reaperHoldsNothing());
    EXPECT_FALSE(token.expired());
    held.release();
    // What the end left to a thread that never came out; this one did.
    delete left;
  }
}

TEST_F(SingletonEndThreadedTest, theEndOfAProcessThatWindowsTerminatesCallsWaitsForAndFreesNothing) {
  HelperControlSurface* surfaceLeft = &surface();
  Reaper* reaperLeft = &wrapper();
  const std::weak_ptr<int> token = tokenOfAPendingTask();
  HeldEntry held(*surfaceLeft, track);
  reaper.clearCallLog();

  SingletonHolder::end(SingletonEnd::processTerminating);

  EXPECT_EQ(0, reaper.callCount());
  EXPECT_EQ(0, held.looks());
  EXPECT_EQ(1, reaper.surfaceCount());
  EXPECT_FALSE(token.expired());
  EXPECT_EQ(nullptr, SingletonHolder::surface());
  EXPECT_EQ(nullptr, SingletonHolder::reaper());

  // Taken back into the holder, they end as usual.
  held.release();
  SingletonHolder::hold(std::unique_ptr<Reaper>(reaperLeft));
  SingletonHolder::hold(std::unique_ptr<HelperControlSurface>(surfaceLeft));
  Reaper::destroyInstance();
  EXPECT_TRUE(reaperHoldsNothing());
  EXPECT_TRUE(token.expired());
}

}  // namespace
}  // namespace kestrum
