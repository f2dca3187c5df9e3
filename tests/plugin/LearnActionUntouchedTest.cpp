// The learn action before the user touched anything in this process (the last touched parameter is process-wide,
// so this suite runs in a process of its own).
#include <gtest/gtest.h>

#include "platform/reaper/reaper.h"
#include "tests/plugin/PluginInReaper.h"

namespace {

class LearnActionUntouchedTest : public PluginInReaper {};

TEST_F(LearnActionUntouchedTest, DoesNothing) {
  MediaTrack* track = reaper.addTrack();
  tessaron::Tessaron& instance = plugin(addInstance(track));
  reaper.runMainLoopCycle();
  reaper.clearCallLog();

  reaper.runAction(NamedCommandLookup("_tessaronLearnSourceForLastTouchedTarget"));

  EXPECT_EQ(instance.mappingCount(), 0);
  EXPECT_EQ(reaper.trackState(track)->armed, 0);
  EXPECT_EQ(reaper.consoleText(), "");
}

}  // namespace
