// What a save on a thread other than REAPER's main thread gives: after any change of what the state holds (a
// setting, a mapping, the list, a load, and REAPER's side of it: a track renamed or removed, an FX moved) and the
// main-loop tick after it, exactly the text a save on the main thread writes; and no REAPER call from that thread.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kestrum/MidiOutputDevice.h"
#include "platform/iplug/IPlugVST.h"
#include "tessaron/model/MidiChannelSource.h"
#include "tessaron/plugin/PluginState.h"
#include "tessaron/targets/FXParameterTarget.h"
#include "tests/plugin/PluginInReaper.h"

namespace saved_state_text_test {

using tessaron::Mapping;
using tessaron::Tessaron;
using Chunk = std::vector<unsigned char>;

// A volume target on the track "Other" by name, a parameter of that track's second FX, and a default mapping.
const std::string initialState =
    R"({"mappings":[{"name":"volume","target":{"type":2,"trackName":"Other"}},)"
    R"({"name":"parameter","target":{"type":1,"trackName":"Other","fxIndex":1,"paramIndex":0}},{"name":"plain"}]})";

class SavedStateTextTest : public PluginInReaper {
 protected:
  void SetUp() override {
    PluginInReaper::SetUp();
    reaper.setMidiOutput(5, "Controller");
    other = reaper.addTrack("Other");
    ASSERT_EQ(reaper.addFx(other, "ReaSynth (Cockos)"), 0);
    ASSERT_EQ(reaper.addFx(other, "ReaControlMIDI (Cockos)"), 1);
    effect = addInstance(reaper.addTrack("Own"));
    reaper.runMainLoopCycle();
    ASSERT_TRUE(instance().loadState(tessaron::parseStateText(initialState)));
    reaper.runMainLoopCycle();
  }

  Tessaron& instance() { return plugin(effect); }
  std::shared_ptr<Mapping> mapping(int index) { return instance().mappings().at(static_cast<std::size_t>(index)); }

  Chunk saveOnAnotherThread() {
    Chunk saved;
    std::thread([&] {
      saver = std::this_thread::get_id();
      saved = host.saveState(effect);
    }).join();
    return saved;
  }

  AEffect* effect = nullptr;
  MediaTrack* other = nullptr;
  std::thread::id saver;
};

// What a change acts on.
struct Scene {
  sim::Driver& reaper;
  MediaTrack* other;
  Tessaron& instance;
  // Hands a state over as a host does on a thread of its own.
  std::function<void(const Chunk&)> handOver;

  std::shared_ptr<Mapping> mapping(int index) { return instance.mappings().at(static_cast<std::size_t>(index)); }
};

struct Change {
  const char* name;
  std::function<void(Scene&)> make;
};

class SavedStateTextChangeTest : public SavedStateTextTest, public testing::WithParamInterface<Change> {};

TEST_P(SavedStateTextChangeTest, ASaveOffTheMainThreadGivesTheChangeAfterTheNextTick) {
  const std::string before = instance().stateAsText(false);
  ASSERT_EQ(saveOnAnotherThread(), stateChunkOf(before));

  Scene scene{reaper, other, instance(), [this](const Chunk& chunk) {
                std::thread([&] { host.loadState(effect, chunk); }).join();
              }};
  GetParam().make(scene);
  reaper.runMainLoopCycle();
  const std::string after = instance().stateAsText(false);
  ASSERT_NE(after, before) << "the change shows in the state";
  reaper.clearCallLog();
  EXPECT_EQ(saveOnAnotherThread(), stateChunkOf(after));
  for (const sim::ApiCall& call : reaper.calls()) {
    EXPECT_NE(call.thread, saver) << "REAPER called from the saving thread: " << call.function;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SavedStateTextChangeTest,
    testing::Values(
        Change{"TrackRenamed", [](Scene& t) { t.reaper.renameTrack(t.other, "Renamed"); }},
        Change{"TrackRemoved", [](Scene& t) { t.reaper.removeTrack(t.other); }},
        Change{"FxMoved", [](Scene& t) { t.reaper.moveFx(t.other, 1, 0); }},
        Change{"SettingEdited", [](Scene& t) { t.instance.alwaysAutoDetectMode.set(false); }},
        Change{"FeedbackDeviceChosen",
               [](Scene& t) {
                 t.instance.feedbackDevice.set(std::make_shared<kestrum::MidiOutputDevice>(5));
               }},
        Change{"MappingRenamed", [](Scene& t) { t.mapping(2)->name.set("renamed"); }},
        Change{"SourceSettingEdited",
               [](Scene& t) {
                 dynamic_cast<tessaron::MidiChannelSource&>(*t.mapping(2)->source.get()).channel.set(5);
               }},
        Change{"ModeSettingEdited", [](Scene& t) { t.mapping(0)->mode.get()->minTargetValue.set(0.5); }},
        Change{"TargetSettingEdited",
               [](Scene& t) {
                 dynamic_cast<tessaron::FXParameterTarget&>(*t.mapping(1)->target.get()).paramIndex.set(2);
               }},
        Change{"TargetReplaced",
               [](Scene& t) { t.mapping(0)->target.set(t.mapping(1)->target.get()->clone()); }},
        Change{"ControlDisabled", [](Scene& t) { t.mapping(1)->controlIsEnabled.set(false); }},
        Change{"MappingAdded", [](Scene& t) { t.instance.mappingList().addMapping(); }},
        Change{"MappingRemoved", [](Scene& t) { t.instance.mappingList().removeMapping(t.mapping(0)); }},
        Change{"MappingMoved", [](Scene& t) { t.instance.mappingList().moveMapping(t.mapping(2), true); }},
        Change{"StateLoaded",
               [](Scene& t) {
                 ASSERT_TRUE(t.instance.loadState(tessaron::parseStateText(R"({"mappings":[{"name":"only"}]})")));
               }},
        Change{"StateHandedOver",
               [](Scene& t) {
                 const Chunk chunk = stateChunkOf(R"({"letMatchedEventsThrough":true,"mappings":[]})");
                 t.handOver(chunk);
               }}),
    [](const testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

// A mapping freed and a new one made at its address (as the C library's heap does, not the sanitizer's) get texts
// of their own: nothing of the old one's is reused.
TEST_F(SavedStateTextTest, AMappingReplacedInTheListBetweenTwoTicksGetsItsOwnText) {
  for (int round = 0; round < 20; ++round) {
    tessaron::MappingList& list = instance().mappingList();
    list.removeMapping(mapping(2));
    list.addMapping()->name.set("round " + std::to_string(round));
    reaper.runMainLoopCycle();
    ASSERT_EQ(saveOnAnotherThread(), stateChunkOf(instance().stateAsText(false))) << "round " << round;
  }
}

}  // namespace saved_state_text_test
