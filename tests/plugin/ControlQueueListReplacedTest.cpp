// Values queued for a mapping that leaves the list before the next tick: a mapping the user removes is still
// applied once, while the mappings of a list that a state replaced (REAPER's undo, a project's state) were unwired
// when the state was committed, so nothing of theirs reaches their old targets.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tessaron/model/CCValueSource.h"
#include "tessaron/plugin/PluginState.h"
#include "tests/plugin/PluginInReaper.h"
#include "tests/support/model/FakeTarget.h"

namespace {

using tessaron::Mapping;
using tessaron::Tessaron;

class ControlQueueListReplacedTest : public PluginInReaper {};

TEST_F(ControlQueueListReplacedTest, AQueuedValueReachesARemovedMappingOnceAndAReplacedListNever) {
  struct Case {
    const char* name;
    std::function<void(Tessaron&, const std::shared_ptr<Mapping>&)> takeOut;
    std::size_t applied;
  };
  const std::vector<Case> cases = {
      {"removed by the user",
       [](Tessaron& instance, const std::shared_ptr<Mapping>& mapping) { instance.mappingList().removeMapping(mapping); },
       1},
      {"list replaced by a state",
       [](Tessaron& instance, const std::shared_ptr<Mapping>&) {
         ASSERT_TRUE(instance.loadState(tessaron::parseStateText(R"({"mappings":[{"name":"new"}]})")));
       },
       0},
  };
  MediaTrack* track = reaper.addTrack();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AEffect* effect = addInstance(track);
    reaper.runMainLoopCycle();
    Tessaron& instance = plugin(effect);
    const std::shared_ptr<Mapping> mapping = instance.mappingList().addMapping();
    mapping->source.set(std::make_unique<tessaron::CCValueSource>(instance, 0, 7));
    auto target = std::make_unique<tessaron::FakeTarget>();
    const tessaron::FakeTarget& fake = *target;
    mapping->target.set(std::move(target));
    // Two values wait for the next tick.
    runHostBlock(effect, {midiEvent(0xB0, 7, 100), midiEvent(0xB0, 7, 110)});

    c.takeOut(instance, mapping);
    reaper.runMainLoopCycles(3);

    EXPECT_EQ(fake.getSetValueCalls().size(), c.applied * 2);
    host.closeInstance(effect);
  }
}

}  // namespace
