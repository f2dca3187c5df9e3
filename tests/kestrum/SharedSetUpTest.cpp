// The process-wide set-up the instances share: up with the first handle, down with the last, and, when the last
// handle goes inside one of REAPER's callbacks into the wrapper, down only once the outermost callback has returned.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "kestrum/MainThread.h"
#include "kestrum/ReaperCallbackScope.h"
#include "kestrum/SharedSetUp.h"
#include "tests/support/reaper/SimulatedReaper.h"

namespace {

using kestrum::ReaperCallbackScope;
using kestrum::SharedSetUp;

class SharedSetUpTest : public ::testing::Test {
 protected:
  std::vector<std::string> events;
  SharedSetUp setUp{[this] { events.push_back("up"); }, [this] { events.push_back("down"); }};
};

TEST_F(SharedSetUpTest, TheFirstHandleSetsUpAndTheLastTearsDownAtOnceOutsideCallbacks) {
  SharedSetUp::Handle first = setUp.acquire();
  SharedSetUp::Handle second = setUp.acquire();
  first.reset();
  EXPECT_EQ(events, std::vector<std::string>{"up"});

  second.reset();

  EXPECT_EQ(events, (std::vector<std::string>{"up", "down"}));
  EXPECT_FALSE(setUp.isUp());
}

TEST_F(SharedSetUpTest, TheLastHandleGoneInsideNestedCallbacksTearsDownWhenTheOutermostReturns) {
  SharedSetUp::Handle handle = setUp.acquire();
  {
    const ReaperCallbackScope tick;
    {
      // A notification REAPER sends while the tick runs an action.
      const ReaperCallbackScope notification;
      handle.reset();
    }
    EXPECT_EQ(events, std::vector<std::string>{"up"});
    EXPECT_TRUE(setUp.isUp());
  }

  EXPECT_EQ(events, (std::vector<std::string>{"up", "down"}));
  EXPECT_FALSE(setUp.isUp());
}

TEST_F(SharedSetUpTest, AnAcquireWhileTheTearDownWaitsTakesTheSetUpOverAsItIs) {
  SharedSetUp::Handle handle = setUp.acquire();
  {
    const ReaperCallbackScope tick;
    handle.reset();
    // The closed instance's project held another one, opened in the same call.
    handle = setUp.acquire();
  }
  EXPECT_EQ(events, std::vector<std::string>{"up"});

  handle.reset();

  EXPECT_EQ(events, (std::vector<std::string>{"up", "down"}));
}

TEST(ReaperCallbackScopeTest, DeferredWorkRunsInOrderAndAFailureStopsNoOther) {
  std::vector<int> ran;
  {
    const ReaperCallbackScope callback;
    ReaperCallbackScope::runOutsideCallbacks([&] { ran.push_back(1); });
    ReaperCallbackScope::runOutsideCallbacks([] { throw std::runtime_error("teardown failed"); });
    ReaperCallbackScope::runOutsideCallbacks([&] {
      ran.push_back(3);
      // Work deferred by deferred work joins the same round.
      ReaperCallbackScope::runOutsideCallbacks([&] { ran.push_back(4); });
    });
    EXPECT_TRUE(ran.empty());
  }
  EXPECT_EQ(ran, (std::vector<int>{1, 3, 4}));
  EXPECT_FALSE(ReaperCallbackScope::isActive());

  ReaperCallbackScope::runOutsideCallbacks([&] { ran.push_back(5); });
  EXPECT_EQ(ran.back(), 5);
}

// The set-up the plug-in's instances share runs in their constructors and destructors, which the host calls: its
// failures must not reach the host, and the next instance must find it undone.
class SharedSetUpInReaperTest : public SimulatedReaper {
 protected:
  void SetUp() override {
    SimulatedReaper::SetUp();
    kestrum::recordMainThread();
  }

  int setUps = 0;
  int tearDowns = 0;
  bool tearDownFails = false;
  SharedSetUp shared{[this] { ++setUps; },
                     [this] {
                       ++tearDowns;
                       if (tearDownFails) throw std::runtime_error("the action stayed registered");
                     }};
};

TEST_F(SharedSetUpInReaperTest, TheFirstHandleSetsUpAndTheLastOneTearsDown) {
  SharedSetUp::Handle first = shared.acquire();
  SharedSetUp::Handle second = shared.acquire();
  EXPECT_EQ(setUps, 1);
  first.reset();
  EXPECT_EQ(tearDowns, 0);
  second.reset();
  EXPECT_EQ(tearDowns, 1);
  EXPECT_FALSE(shared.isUp());
}

TEST_F(SharedSetUpInReaperTest, AFailingTearDownIsToldAndTheNextHandleSetsUpAgain) {
  tearDownFails = true;
  SharedSetUp::Handle handle = shared.acquire();
  testing::internal::CaptureStderr();
  handle.reset();
  const std::string told = testing::internal::GetCapturedStderr();
  const std::string report = "Error in the process-wide tear-down: the action stayed registered";
  EXPECT_NE(told.find(report), std::string::npos) << told;
  EXPECT_NE(reaper.consoleText().find(report), std::string::npos) << reaper.consoleText();
  EXPECT_FALSE(shared.isUp());

  tearDownFails = false;
  handle = shared.acquire();
  EXPECT_EQ(setUps, 2);
}

TEST_F(SharedSetUpInReaperTest, ASetUpThatFailsIsUndoneAndItsFailureGoesOn) {
  SharedSetUp failing([] { throw std::runtime_error("no surface"); }, [this] { ++tearDowns; });
  EXPECT_THROW(failing.acquire(), std::runtime_error);
  EXPECT_EQ(tearDowns, 1);
  EXPECT_FALSE(failing.isUp());
}

}  // namespace
