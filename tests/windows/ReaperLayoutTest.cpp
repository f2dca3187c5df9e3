// The MIDI devices, event lists and project-state contexts that cross between REAPER and the plug-in, checked against
// REAPER's slot order (tests/windows/ReaperSlots.h) rather than our headers: the plug-in's own code reading and
// sending through objects laid out by hand as REAPER lays out its own, and the simulated REAPER's objects called by
// slot number as REAPER's compiled code calls them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "kestrum/HelperControlSurface.h"
#include "kestrum/Reaper.h"
#include "sim/MidiDevices.h"
#include "sim/ProjectStateLines.h"
#include "sim/SimEventList.h"
#include "sim/SurfaceSlots.h"
#include "tessaron/plugin/PluginState.h"
#include "tests/plugin/FeedbackDevicesAndMappings.h"
#include "tests/support/reaper/SimulatedReaper.h"
#include "tests/windows/CallsAsReaper.h"
#include "tests/windows/ReaperLaidOutObjects.h"
#include "tests/windows/ReaperSlots.h"

namespace {

namespace list_slot = reaper_slots::event_list;
namespace input_slot = reaper_slots::midi_input;
namespace output_slot = reaper_slots::midi_output;
namespace state_slot = reaper_slots::project_state;
namespace surface_slot = reaper_slots::control_surface;

using Slots = std::vector<std::size_t>;
using reaper_layout::SentBytes;
using sim::callVtableSlot;
using tessaron_test::controller;
using tessaron_test::mapping;
using tessaron_test::trackVolume;

constexpr int controlInput = 3;

// The simulated REAPER calls surfaces by a table of slots of its own: on Windows it must be REAPER's.
constexpr bool sameSlot(std::size_t simulated, std::size_t reapers) { return simulated == reapers; }
static_assert(sameSlot(sim::surface_slot::GetTypeString, surface_slot::GetTypeString) &&
                  sameSlot(sim::surface_slot::Run, surface_slot::Run) &&
                  sameSlot(sim::surface_slot::Extended, surface_slot::Extended),
              "the simulated REAPER calls a surface in REAPER's slots");

// --- The plug-in calling REAPER's objects ---

// An instance on a track, controlled from input device 3 and sending feedback to output device 5; once the plug-in
// has REAPER's function table, GetMidiInput and GetMidiOutput hand out the hand-built devices for those two ids.
class PluginWithReapersDevices : public tessaron_test::FeedbackDevicesInReaper {
 protected:
  void SetUp() override {
    FeedbackDevicesInReaper::SetUp();
    reaper.setMidiInput(controlInput, "Faders");
  }

  void TearDown() override {
    if (reapersGetMidiInput != nullptr) {
      GetMidiInput = reapersGetMidiInput;
      GetMidiOutput = reapersGetMidiOutput;
    }
    reapersGetMidiInput = nullptr;
    reapersGetMidiOutput = nullptr;
    FeedbackDevicesInReaper::TearDown();
  }

  void handOverDevices() {
    handedInput = &input;
    handedOutput = &output;
    reapersGetMidiInput = GetMidiInput;
    reapersGetMidiOutput = GetMidiOutput;
    GetMidiInput = &openInput;
    GetMidiOutput = &openOutput;
  }

  // A main-loop cycle 20 ms after the last one, and an audio block.
  void cycle() {
    now += std::chrono::milliseconds(20);
    reaper.runMainLoopCycle();
    host.runAudioBlock();
  }

  void forgetCalls() {
    input.calls.take();
    input.readBuffer.calls.take();
    output.calls.take();
    output.sentCount = 0;
  }

  std::vector<SentBytes> sent() const {
    return std::vector<SentBytes>(output.sent.begin(), output.sent.begin() + static_cast<std::ptrdiff_t>(output.sentCount));
  }

  reaper_layout::ReaperMidiInput input;
  reaper_layout::ReaperMidiOutput output;

 private:
  static midi_Input* openInput(int id) {
    return id == controlInput ? handedInput->asInterface() : reapersGetMidiInput(id);
  }
  static midi_Output* openOutput(int id) {
    return id == controller ? handedOutput->asInterface() : reapersGetMidiOutput(id);
  }

  static inline reaper_layout::ReaperMidiInput* handedInput = nullptr;
  static inline reaper_layout::ReaperMidiOutput* handedOutput = nullptr;
  static inline midi_Input* (*reapersGetMidiInput)(int) = nullptr;
  static inline midi_Output* (*reapersGetMidiOutput)(int) = nullptr;
};

TEST_F(PluginWithReapersDevices, ControlIsReadAndFeedbackSentThroughReapersSlots) {
  tessaron::Tessaron& instance = plugin(addInstance(track));
  ASSERT_TRUE(instance.loadState(tessaron::parseStateText(
      R"({"controlDeviceId":"3","feedbackDeviceId":"5","mappings":[)" + mapping(7, trackVolume) + "]}")));
  reaper.setTrackArm(track, true);
  handOverDevices();
  for (int i = 0; i < 4; ++i) cycle();
  forgetCalls();
  const double volumeBefore = GetMediaTrackInfo_Value(track, "D_VOL");

  // The audio hook reads this block's events: the read buffer once, then its events until there are no more.
  input.readBuffer.events = {MIDI_event_t{0, 3, {0xB0, 7, 0, 0}}, MIDI_event_t{64, 3, {0xB0, 7, 127, 0}}};
  host.runAudioBlock();
  EXPECT_EQ(input.calls.take(), Slots{input_slot::GetReadBuf});
  EXPECT_EQ(input.readBuffer.calls.take(), (Slots{list_slot::EnumItems, list_slot::EnumItems, list_slot::EnumItems}));
  input.readBuffer.events.clear();
  reaper.runMainLoopCycle();
  EXPECT_GT(GetMediaTrackInfo_Value(track, "D_VOL"), volumeBefore) << "the last control moved the fader to the top";

  // Feedback of a change made in REAPER goes out through Send only, the audio thread's one way to send.
  reaper.setTrackVolume(track, 0.25);
  for (int i = 0; i < 4; ++i) cycle();
  const std::vector<SentBytes> messages = sent();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(output.calls.take(), Slots(messages.size(), output_slot::Send));
  EXPECT_EQ(messages.back()[0], 0xB0);
  EXPECT_EQ(messages.back()[1], 7);
  EXPECT_LT(messages.back()[2], 127);
  for (std::size_t slot : input.calls.take()) EXPECT_EQ(slot, input_slot::GetReadBuf);
}

// --- REAPER calling the simulated REAPER's objects ---

class SimulatedObjectsInReapersSlots : public SimulatedReaper {};

TEST_F(SimulatedObjectsInReapersSlots, AnInputDeviceAndItsEventListAnswerInTheirSlots) {
  reaper.setMidiInput(controlInput, "Faders");
  midi_Input* input = GetMidiInput(controlInput);
  ASSERT_NE(input, nullptr);
  callVtableSlot<void>(input, input_slot::start);
  callVtableSlot<void>(input, input_slot::SwapBufs, 0u);
  callVtableSlot<void>(input, input_slot::SwapBufsPrecise, 0u, 0.0);
  callVtableSlot<void>(input, input_slot::RunPreNoteTracking, 1);
  auto* list = callVtableSlot<MIDI_eventlist*>(input, input_slot::GetReadBuf);
  EXPECT_EQ(list, input->GetReadBuf());

  MIDI_event_t noteOn{0, 3, {0x90, 60, 100, 0}};
  callVtableSlot<void>(list, list_slot::AddItem, &noteOn);
  callVtableSlot<void>(list, list_slot::AddItem, &noteOn);
  EXPECT_EQ(callVtableSlot<int>(list, list_slot::GetSize), 24);
  int position = 0;
  const MIDI_event_t* first = callVtableSlot<MIDI_event_t*>(list, list_slot::EnumItems, &position);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->midi_message[1], 60);
  callVtableSlot<void>(list, list_slot::DeleteItem, 0);
  EXPECT_EQ(callVtableSlot<int>(list, list_slot::GetSize), 12);
  callVtableSlot<void>(list, list_slot::Empty);
  EXPECT_EQ(list->GetSize(), 0);

  callVtableSlot<void>(input, input_slot::stop);
  callVtableSlot<void>(input, input_slot::Destroy);
  EXPECT_EQ(GetMidiInput(controlInput), input) << "REAPER's device stays";
}

TEST_F(SimulatedObjectsInReapersSlots, AnOutputDeviceSendsWhatItsSendSlotsAreGiven) {
  reaper.setMidiOutput(controller, "Controller");
  midi_Output* output = GetMidiOutput(controller);
  ASSERT_NE(output, nullptr);
  int storage[4] = {};
  auto* sysEx = reinterpret_cast<MIDI_event_t*>(storage);
  const unsigned char bytes[] = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
  sysEx->size = sizeof bytes;
  std::memcpy(reinterpret_cast<unsigned char*>(storage) + offsetof(MIDI_event_t, midi_message), bytes, sizeof bytes);

  callVtableSlot<void>(output, output_slot::BeginBlock);
  callVtableSlot<void>(output, output_slot::Send, static_cast<unsigned char>(0xB0), static_cast<unsigned char>(7),
                       static_cast<unsigned char>(100), 32);
  callVtableSlot<void>(output, output_slot::SendMsg, sysEx, 64);
  callVtableSlot<void>(output, output_slot::EndBlock, 512, 44100.0, 120.0);
  callVtableSlot<void>(output, output_slot::Destroy);

  const std::vector<sim::SentMidiMessage> sentMessages = reaper.sentMidi(controller);
  ASSERT_EQ(sentMessages.size(), 2u);
  EXPECT_EQ(sentMessages[0].bytes, (std::vector<unsigned char>{0xB0, 7, 100}));
  EXPECT_EQ(sentMessages[0].frameOffset, 32);
  EXPECT_EQ(sentMessages[1].bytes, std::vector<unsigned char>(bytes, bytes + sizeof bytes));
  EXPECT_EQ(sentMessages[1].frameOffset, 64);
}

TEST(SimulatedProjectStateInReapersSlots, LinesAreWrittenAndReadInTheirSlots) {
  sim::ProjectStateLines lines;
  reaper_layout::callVariadicSlot(&lines, state_slot::AddLine, "%s", "<TESSARON 100%");
  reaper_layout::callVariadicSlot(&lines, state_slot::AddLine, "VALUE %d %s", 7, "x");
  EXPECT_EQ(lines.lines(), (std::vector<std::string>{"<TESSARON 100%", "VALUE 7 x"}));
  EXPECT_EQ(callVtableSlot<long long>(&lines, state_slot::GetOutputSize), 15 + 10);
  callVtableSlot<void>(&lines, state_slot::SetTempFlag, 2);
  EXPECT_EQ(callVtableSlot<int>(&lines, state_slot::GetTempFlag), 2);

  sim::ProjectStateLines saved({"<TESSARON"});
  char buffer[16];
  EXPECT_EQ(callVtableSlot<int>(&saved, state_slot::GetLine, buffer, static_cast<int>(sizeof buffer)), 0);
  EXPECT_STREQ(buffer, "<TESSARON");
  EXPECT_EQ(callVtableSlot<int>(&saved, state_slot::GetLine, buffer, static_cast<int>(sizeof buffer)), -1);
}

// REAPER's compiler calls a destructor slot with a hidden flags argument: the callee must take it (on 32-bit Windows
// off the stack) and, as neither side deletes the other's objects, leave the object alive.
class DestructorSlots : public SimulatedReaper {
 protected:
  void callDestructorSlot(void* object, std::size_t slot) {
#if defined(_WIN32) && !defined(_WIN64)
    EXPECT_EQ(reaper_layout::bytesRemovedByDestructorSlot(object, slot, 1), 4);
#else
    callVtableSlot<void>(object, slot, 1u);
#endif
  }
};

TEST_F(DestructorSlots, TakeTheFlagsAndDeleteNothing) {
  reaper.setMidiInput(controlInput, "Faders");
  reaper.setMidiOutput(controller, "Controller");
  midi_Input* input = GetMidiInput(controlInput);
  midi_Output* output = GetMidiOutput(controller);
  MIDI_eventlist* list = input->GetReadBuf();
  sim::ProjectStateLines lines;
  kestrum::HelperControlSurface& surface = kestrum::Reaper::instance().activateHelperControlSurface();

  callDestructorSlot(input, input_slot::Destructor);
  callDestructorSlot(output, output_slot::Destructor);
  callDestructorSlot(list, list_slot::Destructor);
  callDestructorSlot(static_cast<ProjectStateContext*>(&lines), state_slot::Destructor);
  callDestructorSlot(static_cast<IReaperControlSurface*>(&surface), surface_slot::Destructor);

  EXPECT_EQ(GetMidiInput(controlInput), input);
  EXPECT_EQ(input->GetReadBuf(), list);
  MIDI_event_t programChange{0, 2, {0xC0, 5, 0, 0}};
  list->AddItem(&programChange);
  EXPECT_EQ(list->GetSize(), 12);
  output->Send(0xB0, 7, 1, 0);
  EXPECT_EQ(reaper.sentMidi(controller).size(), 1u);
  lines.AddLine("%s", "still here");
  EXPECT_EQ(lines.lines().size(), 1u);
  EXPECT_STREQ(callVtableSlot<const char*>(static_cast<IReaperControlSurface*>(&surface), surface_slot::GetTypeString),
               surface.GetTypeString());
  kestrum::Reaper::destroyInstance();
}

}  // namespace
