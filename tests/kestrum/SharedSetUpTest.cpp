#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "kestrum/MainThread.h"
#include "kestrum/SharedSetUp.h"
#include "tests/support/reaper/SimulatedReaper.h"

namespace kestrum {
namespace {

// The set-up the plug-in's instances share runs in their constructors and destructors, which the host calls: its
// failures must not reach the host, and the next instance must find it undone.
class SharedSetUpTest : public SimulatedReaper {
 protected:
  void SetUp() override {
    SimulatedReaper::SetUp();
    recordMainThread();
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

TEST_F(SharedSetUpTest, TheFirstHandleSetsUpAndTheLastOneTearsDown) {
  SharedSetUp::Handle first = shared.acquire();
  SharedSetUp::Handle second = shared.acquire();
  EXPECT_EQ(setUps, 1);
  first.reset();
  EXPECT_EQ(tearDowns, 0);
  second.reset();
  EXPECT_EQ(tearDowns, 1);
  EXPECT_FALSE(shared.isUp());
}

TEST_F(SharedSetUpTest, AFailingTearDownIsToldAndTheNextHandleSetsUpAgain) {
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

TEST_F(SharedSetUpTest, ASetUpThatFailsIsUndoneAndItsFailureGoesOn) {
  SharedSetUp failing([] { throw std::runtime_error("no surface"); }, [this] { ++tearDowns; });
  EXPECT_THROW(failing.acquire(), std::runtime_error);
  EXPECT_EQ(tearDowns, 1);
  EXPECT_FALSE(failing.isUp());
}

}  // namespace
}  // namespace kestrum
