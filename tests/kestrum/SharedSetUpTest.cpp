// The process-wide set-up the instances share: up with the first handle, down with the last, and, when the last
// handle goes inside one of REAPER's callbacks into the wrapper, down only once the outermost callback has returned.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "kestrum/ReaperCallbackScope.h"
#include "kestrum/SharedSetUp.h"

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

}  // namespace
