// A state load as the controller sees it: a rejected state (from the project, the clipboard or REAPER's undo) sends
// no MIDI and changes nothing; a good one sends its first feedback under its own settings, to its own device, and
// the mappings it replaced fall silent at once and are freed on later main-loop ticks; a state handed over on
// another thread waits for the main thread. The main loop runs on a clock that moves only when a test moves it.
#include <gtest/gtest.h>

#include <picojson.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/win32.h"
#include "tessaron/plugin/PluginState.h"
#include "tessaron/plugin/StateChunk.h"
#include "tests/plugin/FeedbackDevicesAndMappings.h"
#include "tests/plugin/PluginInReaper.h"

namespace {

using tessaron::Mapping;
using tessaron::StateAccess;
using tessaron::Tessaron;
using std::chrono::milliseconds;

using tessaron_test::controller;
using tessaron_test::mapping;
using tessaron_test::otherController;
using tessaron_test::trackPan;
using tessaron_test::trackVolume;

// The chunk a host keeps: the framework's header, then the plug-in's part.
std::vector<unsigned char> chunkOf(const std::string& text) {
  ByteChunk chunk;
  chunk.putInt32(0x70666674);
  chunk.putInt32(0x00010000);
  tessaron::writeStateTextToChunk(chunk, text);
  return std::vector<unsigned char>(chunk.data(), chunk.data() + chunk.size());
}

class StateLoadTest : public tessaron_test::FeedbackDevicesInReaper {
 protected:
  void SetUp() override {
    FeedbackDevicesInReaper::SetUp();
    reaper.setTrackArm(track, true);
    effect = addInstance(track);
    ASSERT_TRUE(instance().loadState(tessaron::parseStateText(
        R"({"feedbackDeviceId":"5","sendFeedbackOnlyIfArmed":false,"mappings":[)" + mapping(1, trackVolume) +
        "]}")));
    settle();
  }

  Tessaron& instance() { return plugin(effect); }

  // Lets every pending change, batch and queued item run its course; gives what each controller got meanwhile.
  std::vector<std::vector<unsigned char>> settle(int output = controller) {
    for (int i = 0; i < 4; ++i) {
      now += milliseconds(20);
      reaper.runMainLoopCycle();
    }
    // Two queued items leave per block.
    for (int i = 0; i < 150; ++i) host.runAudioBlock();
    std::vector<std::vector<unsigned char>> sent;
    for (const sim::SentMidiMessage& message : reaper.sentMidi(output)) sent.push_back(message.bytes);
    return sent;
  }
  void forgetSentMidi() { reaper.clearSentMidi(); }

  AEffect* effect = nullptr;
};

// Each bad state has a good mapping before its bad part, a new feedback device and settings that allow feedback: a
// load that built or applied anything before it failed would send that mapping's value somewhere.
TEST_F(StateLoadTest, ARejectedStateSendsNoMidiAndChangesNothing) {
  const std::string badStates[] = {
      R"({"feedbackDeviceId":"6","mappings":[)" + mapping(2, trackPan) + ",3]}",
      R"({"feedbackDeviceId":"6","mappings":[)" + mapping(2, trackPan) + R"(,{"target":{"type":-3}}]})",
      R"({"feedbackDeviceId":"5","mappings":[)" + mapping(2, trackPan) + R"(,{"source":{"type":99}}]})",
  };
  const struct {
    const char* way;
    std::function<void(Tessaron&, AEffect*, const std::string&)> load;
  } ways[] = {
      {"project", [this](Tessaron&, AEffect* e, const std::string& text) { host.loadState(e, chunkOf(text)); }},
      {"clipboard",
       [](Tessaron& i, AEffect*, const std::string& text) {
         Headless_SetClipboardText(text.c_str());
         i.importFromClipboard();
       }},
  };
  const std::string before = instance().stateAsText(false);
  const std::vector<std::shared_ptr<Mapping>> mappings = instance().mappings();
  const std::shared_ptr<kestrum::MidiOutputDevice> device = instance().feedbackDevice.get();
  for (const auto& way : ways) {
    for (const std::string& state : badStates) {
      SCOPED_TRACE(std::string(way.way) + ": " + state);
      forgetSentMidi();
      way.load(instance(), effect, state);
      EXPECT_TRUE(settle(controller).empty());
      EXPECT_TRUE(settle(otherController).empty());
      EXPECT_EQ(instance().stateAsText(false), before);
      EXPECT_EQ(instance().mappings(), mappings) << "the very mappings";
      EXPECT_EQ(instance().feedbackDevice.get(), device) << "the very device handle";
      EXPECT_NE(reaper.consoleText().find("Data in the clipboard is not valid"), std::string::npos);
    }
  }
  // The mappings kept are as alive as before.
  forgetSentMidi();
  reaper.setTrackVolume(track, 0.5);
  EXPECT_EQ(settle(controller).size(), 1u);
}

// The old mapping (CC 1, volume) must not send under the new device, and the new one (CC 2, pan) sends its first
// value there only.
TEST_F(StateLoadTest, AGoodStatesFeedbackGoesToTheNewDeviceOnly) {
  forgetSentMidi();
  ASSERT_TRUE(instance().loadState(tessaron::parseStateText(
      R"({"feedbackDeviceId":"6","sendFeedbackOnlyIfArmed":false,"mappings":[)" + mapping(2, trackPan) + "]}")));
  EXPECT_TRUE(settle(controller).empty());
  const std::vector<std::vector<unsigned char>> sent = settle(otherController);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0][1], 2) << "the new mapping's CC";
}

// Feedback is evaluated under the state's own settings: a state that asks for feedback only while armed sends
// nothing to an unarmed track, although the settings before it allowed feedback.
TEST_F(StateLoadTest, AGoodStatesFirstFeedbackFollowsItsOwnSettings) {
  reaper.setTrackArm(track, false);
  settle();
  forgetSentMidi();
  ASSERT_TRUE(instance().loadState(tessaron::parseStateText(
      R"({"sendFeedbackOnlyIfArmed":true,"mappings":[)" + mapping(2, trackPan) + "]}")));
  EXPECT_TRUE(settle(controller).empty());
  reaper.setTrackArm(track, true);
  EXPECT_EQ(settle(controller).size(), 1u) << "and wired: arming sends it";
}

TEST_F(StateLoadTest, ReplacedMappingsFallSilentAtOnceAndAreFreedOnLaterTicks) {
  std::string list;
  for (int i = 0; i < 60; ++i) list += (i ? "," : "") + mapping(i % 30, trackVolume);
  // Their first feedback: one item per CC.
  ASSERT_TRUE(instance().loadState(tessaron::parseStateText(R"({"mappings":[)" + list + "]}")));
  settle();
  std::vector<std::weak_ptr<Mapping>> old;
  for (const std::shared_ptr<Mapping>& each : instance().mappings()) old.push_back(each);

  forgetSentMidi();
  ASSERT_TRUE(instance().loadState(tessaron::parseStateText(R"({"mappings":[]})")));
  EXPECT_EQ(instance().stateStore().retiredMappingCount(), 60u);
  reaper.setTrackVolume(track, 0.25);
  for (int i = 0; i < 4; ++i) {
    now += milliseconds(20);
    reaper.runMainLoopCycle();
  }
  for (int i = 0; i < 150; ++i) host.runAudioBlock();
  EXPECT_TRUE(reaper.sentMidi(controller).empty()) << "the replaced mappings send nothing";
  // Each tick frees what fits its short budget (a sanitized build is slow at it).
  for (int i = 0; i < 200 && instance().stateStore().retiredMappingCount() > 0; ++i) {
    now += milliseconds(20);
    reaper.runMainLoopCycle();
  }
  EXPECT_EQ(instance().stateStore().retiredMappingCount(), 0u);
  for (const std::weak_ptr<Mapping>& each : old) EXPECT_TRUE(each.expired());
}

// REAPER's undo hands the instance a chunk it saved earlier, on the main thread.
TEST_F(StateLoadTest, UndoHandingBackAnEarlierStateRestoresItExactly) {
  ASSERT_TRUE(instance().loadState(tessaron::parseStateText(
      R"({"alwaysAutoDetectMode":false,"controlDeviceId":"3","feedbackDeviceId":"6","letMatchedEventsThrough":true,)"
      R"("mappings":[)" + mapping(7, trackPan) + R"(,{"name":"Second","controlIsEnabled":false}]})")));
  const std::vector<unsigned char> earlier = host.saveState(effect);
  const std::string earlierText = instance().stateAsText(false);

  instance().mappingList().addMapping();
  instance().letUnmatchedEventsThrough.set(false);
  instance().feedbackDevice.set(nullptr);
  ASSERT_TRUE(instance().loadState(tessaron::parseStateText(R"({"controlDeviceId":"1","mappings":[{}]})")));
  settle();

  host.loadState(effect, earlier);
  EXPECT_EQ(instance().stateAsText(false), earlierText);
  EXPECT_EQ(host.saveState(effect), earlier) << "saved again byte for byte";
  EXPECT_EQ(instance().mappings().at(1)->name.get(), "Second");
  EXPECT_FALSE(instance().isLoadingState()) << "the track is known: the load has ended";
  EXPECT_EQ(reaper.consoleText(), "");
}

// The rollback of a commit that failed runs every step, even when one of them fails as well: the device refuses
// both the new list and the old one.
TEST_F(StateLoadTest, ARollbackThatFailsItselfStillBringsEverythingBack) {
  const std::string before = instance().stateAsText(false);
  const std::vector<std::shared_ptr<Mapping>> mappings = instance().mappings();
  StateAccess access{instance().letMatchedEventsThrough, instance().letUnmatchedEventsThrough,
                     instance().alwaysAutoDetectMode,    instance().sendFeedbackOnlyIfArmed,
                     instance().controlDevice,           instance().feedbackDevice,
                     instance().mappingList(),           instance(),
                     [] { throw std::runtime_error("device refused"); },
                     {}};
  std::vector<std::string> console;
  forgetSentMidi();
  EXPECT_FALSE(tessaron::loadState(
      tessaron::parseStateText(R"({"feedbackDeviceId":"6","letMatchedEventsThrough":true,"mappings":[)" +
                               mapping(2, trackPan) + "]}"),
      access, [&console](const std::string& line) { console.push_back(line); }));

  ASSERT_EQ(console.size(), 2u);
  EXPECT_EQ(console[0].rfind("Data in the clipboard is not valid:\n", 0), 0u);
  EXPECT_EQ(console[1],
            "Tessaron could not bring back all of its previous state:\nDynamic exception type: std::runtime_error\n"
            "std::exception::what: device refused\n");
  EXPECT_EQ(instance().stateAsText(false), before);
  EXPECT_EQ(instance().mappings(), mappings);
  EXPECT_TRUE(settle(controller).empty());
  EXPECT_TRUE(settle(otherController).empty());
  reaper.setTrackVolume(track, 0.5);
  EXPECT_EQ(settle(controller).size(), 1u) << "the previous mapping is wired again";
}

// A host may hand the state over on a thread of its own: it is checked there and applied in the next main-loop
// tick; REAPER hears nothing from that thread.
TEST_F(StateLoadTest, AStateHandedOverOnAnotherThreadIsAppliedOnTheMainThread) {
  const std::string good = R"({"feedbackDeviceId":"6","mappings":[)" + mapping(2, trackPan) + "]}";
  const std::string before = instance().stateAsText(false);
  reaper.clearCallLog();
  std::thread::id loader;
  std::thread([&] {
    loader = std::this_thread::get_id();
    host.loadState(effect, chunkOf(good));
  }).join();

  EXPECT_EQ(instance().stateAsText(false), before) << "nothing applied yet";
  EXPECT_EQ(host.saveState(effect), chunkOf(good)) << "a save meanwhile gives the state handed over";
  for (const sim::ApiCall& call : reaper.calls()) EXPECT_NE(call.thread, loader) << call.function;
  forgetSentMidi();
  const std::vector<std::vector<unsigned char>> sent = settle(otherController);
  EXPECT_EQ(instance().feedbackDevice.get()->id(), otherController);
  ASSERT_EQ(instance().mappingCount(), 1);
  EXPECT_EQ(sent.size(), 1u);
  EXPECT_TRUE(settle(controller).empty());

  // A bad one is reported in the next tick and kept whole for the next save.
  const std::vector<unsigned char> bad = chunkOf(R"({"mappings":[1]})");
  const std::string applied = instance().stateAsText(false);
  std::thread([&] { host.loadState(effect, bad); }).join();
  settle();
  EXPECT_EQ(instance().stateAsText(false), applied);
  EXPECT_NE(reaper.consoleText().find("Data in the clipboard is not valid"), std::string::npos);
  EXPECT_EQ(host.saveState(effect), bad);
}

}  // namespace
