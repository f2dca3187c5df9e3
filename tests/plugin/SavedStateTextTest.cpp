// What a save on a thread other than REAPER's main thread gives: after any change of what the state holds (a
// setting, a mapping, the list, a load, and REAPER's side of it: a track renamed or removed, an FX moved) and the
// main-loop tick after it, exactly the text a save on the main thread writes; and no REAPER call from that thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "kestrum/MidiOutputDevice.h"
#include "platform/iplug/IPlugVST.h"
#include "platform/reaper/reaper.h"
#include "sim/GuidText.h"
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
    own = reaper.addTrack("Own");
    effect = addInstance(own);
    reaper.runMainLoopCycle();
    ASSERT_TRUE(instance().loadState(tessaron::parseStateText(initialState)));
    reaper.runMainLoopCycle();
    tickUntilSavedTextIsBuilt(effect);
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
  MediaTrack* own = nullptr;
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
  MediaTrack* own = nullptr;
  // A second track named "Other", below the first.
  MediaTrack* sameNamedBelow = nullptr;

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
  // Only after a load does the text take more ticks (see SavedStateTextWhileCatchingUpTest for what a save gives
  // meanwhile).
  tickUntilSavedTextIsBuilt(effect);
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

// A large state as a user may have written it: white space, names with quotes, brackets and escapes, tracks named
// only, a mapping without a name (an empty object), and an earlier "mappings" key that the later one replaces.
std::string handWrittenState() {
  std::string text = "{\n  \"mappings\": [{\"name\": \"replaced\"}],\n  \"letMatchedEventsThrough\" : true,\n"
                     "  \"mappings\" : [\n";
  for (int i = 0; i < 24; ++i) {
    const std::string n = std::to_string(i);
    text += i == 0 ? "    " : " ,\n    ";
    switch (i % 3) {
      case 0:
        text += R"({"name": "volume )" + n + R"( ]}\"[{", "target": {"type": 2, "trackName": "Other"}})";
        break;
      case 1:
        text += R"({"name": "param\u0020)" + n +
                R"(", "target": {"type": 1, "trackName": "Other", "fxIndex": 1, "paramIndex": 0}})";
        break;
      default:
        text += R"({"name": "own )" + n + R"(", "source": {"type": 0, "channel": 3, "number": )" + n + R"(, "character": 0}, "target": {"type": 7}})";
        break;
    }
  }
  return text + " ,\n    {\n    }\n  ]\n}\n";
}

// A state whose texts take the catch-up several ticks even in an optimised build: named mappings of track volumes,
// every tenth of the track "Other" found by its GUID, the others of the instance's own track; then elements that a
// reader resolves by context: mappings without a name (named after their place in the list), targets that find their
// track by its name only, or by a name after a GUID no track has, an action REAPER does not know yet.
std::string largeState(const std::string& otherGuid, int namedMappings) {
  std::string text = R"({"mappings":[)";
  for (int i = 0; i < namedMappings; ++i) {
    const std::string track = i % 10 == 0 ? R"(,"trackGUID":")" + otherGuid + "\"" : std::string();
    text += R"({"name":"m)" + std::to_string(i) + R"(","target":{"type":2)" + track + "}},";
  }
  return text + R"({"name":"by name","target":{"type":2,"trackName":"Other"}},)"
                R"({"name":"unknown GUID","target":{"type":1,"trackGUID":"00000000-0000-0000-0000-000000000001",)"
                R"("trackName":"Other","fxIndex":1,"paramIndex":0}},)"
                R"({"name":"late script","target":{"type":0,"commandName":"_LateScript"}},)"
                R"({"target":{"type":7,"trackName":"Other"}},{"source":{"type":1,"channel":2,"number":5}},{ }]})";
}

// The GUID of a track as a saved state names it.
std::string guidOf(sim::Driver& reaper, MediaTrack* track) {
  const std::string braced = sim::formatGuid(reaper.trackState(track)->guid);
  return braced.substr(1, braced.size() - 2);
}

// How two state texts differ: empty when they are equal, else how many mappings differ and the first of them, and
// whether the settings do.
std::string differences(const std::string& actual, const std::string& expected) {
  if (actual == expected) {
    return std::string();
  }
  picojson::value actualState = tessaron::parseStateText(actual);
  picojson::value expectedState = tessaron::parseStateText(expected);
  picojson::array& actualMappings = actualState.get<picojson::object>()["mappings"].get<picojson::array>();
  picojson::array& expectedMappings = expectedState.get<picojson::object>()["mappings"].get<picojson::array>();
  std::string text;
  std::size_t differing = 0;
  for (std::size_t i = 0; i < std::min(actualMappings.size(), expectedMappings.size()); ++i) {
    if (actualMappings[i] != expectedMappings[i] && differing++ == 0) {
      text = ", the first at " + std::to_string(i) + ": " + actualMappings[i].serialize() +
             " where the main thread's has " + expectedMappings[i].serialize();
    }
  }
  text = std::to_string(differing) + " of " + std::to_string(expectedMappings.size()) + " mappings differ (" +
         std::to_string(actualMappings.size()) + " saved)" + text;
  actualMappings.clear();
  expectedMappings.clear();
  if (actualState != expectedState) {
    text += "; the settings differ: " + actualState.serialize() + " where the main thread's are " +
            expectedState.serialize();
  }
  return text;
}

// How the state comes in: from the host on the main thread or on its own thread (settled in the next tick), or as
// the clipboard's import does.
enum class LoadPath { HostOnTheMainThread, HostOnItsStateThread, ClipboardImport };

struct CatchUpCase {
  LoadPath path;
  Change edit;
  // The large state, whose catch-up outlasts the edit's tick, in place of the hand-written one.
  bool large;
};

void PrintTo(const CatchUpCase& c, std::ostream* os) { *os << c.edit.name << (c.large ? " on the large state" : ""); }

class SavedStateTextWhileCatchingUpTest : public SavedStateTextTest, public testing::WithParamInterface<CatchUpCase> {
 protected:
  void load(const std::string& text) {
    switch (GetParam().path) {
      case LoadPath::HostOnTheMainThread:
        host.loadState(effect, stateChunkOf(text));
        break;
      case LoadPath::HostOnItsStateThread:
        std::thread([&] { host.loadState(effect, stateChunkOf(text)); }).join();
        reaper.runMainLoopCycle();
        break;
      case LoadPath::ClipboardImport:
        ASSERT_TRUE(instance().loadState(tessaron::parseStateText(text)));
        break;
    }
  }

  // The state a saved chunk brings into a second instance on the same track, as that instance writes it.
  std::string stateLoadedFrom(const Chunk& chunk) {
    host.loadState(witness, chunk);
    return plugin(witness).stateAsText(false);
  }

  AEffect* witness = nullptr;
};

// A load leaves its mappings' texts as read, to be rebuilt on later ticks: meanwhile a save on another thread loads
// into the instance's mappings as a save on the main thread would (names and tracks included), edits of the list and
// of REAPER's tracks made after the load included; once the texts are rebuilt, it is exactly the text a save on the
// main thread writes. The witness that loads the save is on a track of its own, which no target names.
TEST_P(SavedStateTextWhileCatchingUpTest, ASaveOffTheMainThreadLoadsAsTheMainThreadsSave) {
  witness = addInstance(reaper.addTrack("Witness"));
  Scene scene{reaper, other, instance(), [](const Chunk&) {}, own};
  if (GetParam().large) {
    scene.sameNamedBelow = reaper.addTrack("Other");
  }
  reaper.runMainLoopCycle();
  // 1000 take about 8 catch-up ticks in an optimised build; the edit comes in the second.
  const std::string state = GetParam().large ? largeState(guidOf(reaper, other), 1000) : handWrittenState();
  load(state);
  ASSERT_EQ(instance().mappingCount(), GetParam().large ? 1006 : 25) << reaper.consoleText();
  // Not built in the load (the tick that settles a hand-over may rebuild all 25 within its slice).
  if (GetParam().large || GetParam().path != LoadPath::HostOnItsStateThread) {
    EXPECT_TRUE(plugin(effect).stateStore().savedTextIsCatchingUp()) << "the texts are kept as read";
  }
  // (The large state is compared after the edit only, and not followed to the end of its catch-up: that takes long
  // under the sanitizers.)
  if (!GetParam().large) {
    EXPECT_EQ(differences(stateLoadedFrom(saveOnAnotherThread()), instance().stateAsText(false)), "")
        << "right after the load";
  }

  GetParam().edit.make(scene);
  reaper.runMainLoopCycle();
  if (GetParam().large) {
    ASSERT_TRUE(plugin(effect).stateStore().savedTextIsCatchingUp()) << "the edit's tick falls in the catch-up";
  }
  EXPECT_EQ(differences(stateLoadedFrom(saveOnAnotherThread()), instance().stateAsText(false)), "")
      << "after the edit's tick";

  if (!GetParam().large) {
    tickUntilSavedTextIsBuilt(effect);
    EXPECT_TRUE(saveOnAnotherThread() == stateChunkOf(instance().stateAsText(false))) << "exactly the main thread's";
  }
}

const Change editsAfterTheLoad[] = {
    {"NoEdit", [](Scene&) {}},
    {"MappingRenamed", [](Scene& t) { t.mapping(4)->name.set("renamed"); }},
    {"SettingEdited", [](Scene& t) { t.instance.alwaysAutoDetectMode.set(!t.instance.alwaysAutoDetectMode.get()); }},
    {"MappingAdded", [](Scene& t) { t.instance.mappingList().addMapping(); }},
    {"MappingRemoved", [](Scene& t) { t.instance.mappingList().removeMapping(t.mapping(0)); }},
    {"MappingMoved", [](Scene& t) { t.instance.mappingList().moveMapping(t.mapping(5), true); }},
    // The hand-written state names the track "Other" only: a save must not keep naming it so.
    {"TrackRenamed", [](Scene& t) { t.reaper.renameTrack(t.other, "Renamed"); }},
    {"TrackRemoved", [](Scene& t) { t.reaper.removeTrack(t.other); }},
};

// On the large state: edits that move mappings to other places (or add one at a place of its own), changes of
// REAPER's track list that put another track named "Other" first, and the action that the state names coming.
const Change contextEditsAfterTheLoad[] = {
    {"FirstMappingRemoved", [](Scene& t) { t.instance.mappingList().removeMapping(t.mapping(0)); }},
    {"LastMappingMovedUp",
     [](Scene& t) { t.instance.mappingList().moveMapping(t.instance.mappings().back(), true); }},
    {"FirstMappingDuplicated", [](Scene& t) { t.instance.mappingList().duplicateMapping(t.mapping(0)); }},
    {"MappingAdded", [](Scene& t) { t.instance.mappingList().addMapping(); }},
    {"MappingOfTheLearnAction",
     [](Scene& t) {
       const int count = t.instance.mappingCount();
       t.reaper.setTrackVolume(t.own, 0.5);
       t.reaper.runAction(NamedCommandLookup("_tessaronLearnSourceForLastTouchedTarget"));
       ASSERT_EQ(t.instance.mappingCount(), count + 1) << "the action adds a mapping to the instance";
     }},
    {"SameNamedTrackInsertedAbove", [](Scene& t) { t.reaper.insertTrack(0, "Other"); }},
    {"SameNamedTrackMovedAbove", [](Scene& t) { t.reaper.moveTrack(t.sameNamedBelow, 0); }},
    {"ActionRegistered", [](Scene& t) { t.reaper.registerScriptAction("LateScript", [] {}); }},
};

std::vector<CatchUpCase> catchUpCases() {
  std::vector<CatchUpCase> cases;
  for (const LoadPath path :
       {LoadPath::HostOnTheMainThread, LoadPath::HostOnItsStateThread, LoadPath::ClipboardImport}) {
    for (const Change& edit : editsAfterTheLoad) {
      cases.push_back({path, edit, false});
    }
    for (const Change& edit : contextEditsAfterTheLoad) {
      cases.push_back({path, edit, true});
    }
  }
  return cases;
}

std::string catchUpCaseName(const testing::TestParamInfo<CatchUpCase>& info) {
  static const char* const paths[] = {"HostOnTheMainThread", "HostOnItsStateThread", "ClipboardImport"};
  return std::string(paths[static_cast<int>(info.param.path)]) + "_" + info.param.edit.name +
         (info.param.large ? "_Large" : "");
}

INSTANTIATE_TEST_SUITE_P(LoadsAndEdits, SavedStateTextWhileCatchingUpTest, testing::ValuesIn(catchUpCases()),
                         catchUpCaseName);

// The state text of a saved chunk.
std::string textIn(const Chunk& chunk) {
  ByteChunk bytes;
  bytes.putBytes(chunk.data(), static_cast<int>(chunk.size()));
  return tessaron::readStateTextFromChunk(bytes, static_cast<int>(stateChunkOf("").size()) - 4);
}

// A track renamed during the catch-up rebuilds only the kept texts whose mapping resolved to that track: renaming a
// track that no mapping uses leaves the texts kept as loaded to the catch-up (rebuilding them all would end it at
// once), and after renaming the track the mappings find (by its GUID, or by its name only), each text naming it is the
// main thread's. What the rename's tick costs is measured by StateBench.
TEST_F(SavedStateTextTest, ATrackRenamedDuringTheCatchUpRebuildsOnlyTheTextsOfItsMappings) {
  MediaTrack* unused = reaper.addTrack("Unused");
  const std::string otherGuid = guidOf(reaper, other);
  // Enough for the ticks after the load to be of its catch-up in an optimised build too.
  const Chunk state = stateChunkOf(largeState(otherGuid, 3000));
  host.loadState(effect, state);
  // The first tick after a load also sends the new mappings' feedback.
  reaper.runMainLoopCycle();
  reaper.runMainLoopCycle();
  ASSERT_TRUE(instance().stateStore().savedTextIsCatchingUp()) << "the rename falls in the catch-up";
  reaper.renameTrack(unused, "Renamed");
  reaper.runMainLoopCycle();
  ASSERT_TRUE(instance().stateStore().savedTextIsCatchingUp())
      << "renaming a track no mapping uses rebuilt the texts kept as loaded";

  reaper.renameTrack(other, "Renamed other");
  reaper.runMainLoopCycle();
  const picojson::value saved = tessaron::parseStateText(textIn(saveOnAnotherThread()));
  const picojson::value written = tessaron::parseStateText(instance().stateAsText(false));
  const picojson::array& savedMappings = saved.get("mappings").get<picojson::array>();
  const picojson::array& writtenMappings = written.get("mappings").get<picojson::array>();
  ASSERT_EQ(savedMappings.size(), writtenMappings.size());
  std::size_t namingIt = 0;
  for (std::size_t i = 0; i < writtenMappings.size(); ++i) {
    const picojson::value& target = writtenMappings[i].get("target");
    if (target.contains("trackGUID") && target.get("trackGUID").to_str() == otherGuid) {
      ++namingIt;
      EXPECT_EQ(savedMappings[i].serialize(), writtenMappings[i].serialize()) << "mapping " << i;
    }
  }
  EXPECT_EQ(namingIt, 303u) << "300 by its GUID, 3 by its name only";
}

}  // namespace saved_state_text_test
