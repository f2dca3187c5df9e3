/*
 * Drives the simulated MIDI devices and audio blocks through REAPER's interface. Messages are
 * injected or stuffed first, then runAudioBlock calls the registered hook before and after the
 * block, and the hook writes what it reads into a list of texts that the tests compare. Other
 * tests cover device names, captured output and the removal of the hook. The fixture owns the hook
 * and keeps it registered for the length of each test.
 */
#include "tests/support/reaper/SimulatedReaper.h"

#include <gmock/gmock.h>

#include <cstddef>
#include <cstring>

namespace {

// An audio hook that reads every open input's events in the pre call, as the wrapper's hook does.
struct ReadingHook {
  audio_hook_register_t record{&ReadingHook::onAudioBuffer, nullptr, nullptr, 0, 0, nullptr};
  std::vector<std::string> seen;

  static void onAudioBuffer(bool isPost, int len, double, audio_hook_register_t* reg) {
    auto* self = static_cast<ReadingHook*>(reg->userdata1);
    self->seen.push_back((isPost ? "post " : "pre ") + std::to_string(len));
    // Events are read in the pre call alone, so an event's text always stands between its block's
    // "pre" and "post" entries.
    if (isPost) return;
    for (int device = 0; device < GetMaxMidiInputs(); ++device) {
      midi_Input* input = GetMidiInput(device);
      // Closed and absent devices have no input object, so gaps in the device numbers are normal
      // here.
      if (!input) continue;
      int position = 0;
      // EnumItems moves position on to the next event itself and returns null after the last,
      // which ends the loop.
      while (MIDI_event_t* event = input->GetReadBuf()->EnumItems(&position)) {
        char text[64];
        std::snprintf(text, sizeof text, "dev %d: %d bytes %02X @%d", device, event->size, event->midi_message[0],
                      event->frame_offset);
        self->seen.push_back(text);
      }
    }
  }
  // The static callback finds its object through userdata1, so the hook must stay at the same
  // address while its record is registered.
  ReadingHook() { record.userdata1 = this; }
};

}  // namespace

using ::testing::ElementsAre;

class MidiAndAudioTest : public SimulatedReaper {
 protected:
  void SetUp() override {
    SimulatedReaper::SetUp();
    ASSERT_EQ(1, Audio_RegHardwareHook(true, &hook.record));
  }
  void TearDown() override {
    // The record lives inside the fixture, so it is unregistered before the fixture is destroyed.
    Audio_RegHardwareHook(false, &hook.record);
    SimulatedReaper::TearDown();
  }
  ReadingHook hook;
};

TEST_F(MidiAndAudioTest, stuffedAndInjectedMessagesArriveInTheNextBlockOnly) {
  reaper.setMidiInput(3, "Controller");
  reaper.runAudioBlock(256);
  StuffMIDIMessage(0, 0x90, 64, 100);
  reaper.injectMidi(3, {0xF8}, 512);
  reaper.injectMidi(3, {0xC0, 5});
  reaper.injectMidi(3, {0xF0, 1, 2, 3, 4, 0xF7});
  reaper.runAudioBlock(256);
  reaper.runAudioBlock(256);
  // Devices are read in ascending order, so the stuffed note on device 62 comes last although it
  // was sent first. The offset 512 arrives unchanged even though the block has only 256 frames.
  // The third block shows no events because the second one used them up.
  EXPECT_THAT(hook.seen, ElementsAre("pre 256", "post 256", "pre 256", "dev 3: 1 bytes F8 @512", "dev 3: 2 bytes C0 @0",
                                     "dev 3: 6 bytes F0 @0", "dev 62: 3 bytes 90 @0", "post 256", "pre 256",
                                     "post 256"));
}

TEST_F(MidiAndAudioTest, devicesThatAreClosedOrAbsentGetNoEventsAndNoInputObject) {
  // The two flags are set one at a time: device 4 is present but not open, device 5 is open but
  // not present. Either one is enough to withhold the input object.
  reaper.setMidiInput(4, "Closed", true, false);
  reaper.setMidiInput(5, "Unplugged", false, true);
  reaper.injectMidi(4, {0x90, 1, 1});
  reaper.injectMidi(5, {0x90, 1, 1});
  reaper.runAudioBlock(64);
  EXPECT_THAT(hook.seen, ElementsAre("pre 64", "post 64"));
  EXPECT_EQ(nullptr, GetMidiInput(4));
  EXPECT_EQ(nullptr, GetMidiInput(5));
  EXPECT_NE(nullptr, GetMidiInput(62));
}

TEST_F(MidiAndAudioTest, deviceNamesTellUnknownAbsentAndPresentApart) {
  reaper.setMidiInput(1, "A very long device name that exceeds thirty-two characters", true);
  reaper.setMidiInput(2, "Gone", false);
  char name[33] = "untouched";
  EXPECT_FALSE(GetMIDIInputName(7, name, sizeof name));
  EXPECT_STREQ("untouched", name);
  // An absent device that is still known returns false yet fills in its name, whereas the unknown
  // device 7 leaves the buffer as it was.
  EXPECT_FALSE(GetMIDIInputName(2, name, sizeof name));
  EXPECT_STREQ("Gone", name);
  EXPECT_TRUE(GetMIDIInputName(1, name, sizeof name));
  // The 33-byte buffer holds 32 characters and the terminator, so the longer name is cut.
  EXPECT_EQ(32u, std::strlen(name));
  EXPECT_TRUE(GetMIDIInputName(1, nullptr, 0));
  EXPECT_FALSE(GetMIDIInputName(-5, name, sizeof name));
  EXPECT_FALSE(GetMIDIOutputName(1 << 30, name, sizeof name));
  reaper.setVirtualKeyboardListed(false);
  EXPECT_FALSE(GetMIDIInputName(62, name, sizeof name));
  // Unlisting the virtual keyboard affects only the name query; its input object remains
  // available.
  EXPECT_NE(nullptr, GetMidiInput(62));
}

TEST_F(MidiAndAudioTest, everythingSentToAnOpenOutputIsCapturedInOrder) {
  reaper.setMidiOutput(2, "Synth");
  reaper.setMidiOutput(3, "Closed", true, false);
  EXPECT_EQ(nullptr, GetMidiOutput(3));
  midi_Output* output = GetMidiOutput(2);
  ASSERT_NE(nullptr, output);
  output->Send(0xB0, 7, 100, 0);
  output->Send(0xB0, 39, 5, 10);
  ASSERT_EQ(2u, reaper.sentMidi(2).size());
  EXPECT_EQ((std::vector<unsigned char>{0xB0, 39, 5}), reaper.sentMidi(2)[1].bytes);
  EXPECT_EQ(10, reaper.sentMidi(2)[1].frameOffset);
}

// A plug-in may call any of a device's methods; those the simulated devices have no use for leave them as they were.
TEST_F(MidiAndAudioTest, aDevicesBlockBufferAndDestroyCallsLeaveItSendingAndReading) {
  reaper.setMidiInput(3, "Controller");
  reaper.setMidiOutput(2, "Synth");
  midi_Output* output = GetMidiOutput(2);
  midi_Input* input = GetMidiInput(3);
  ASSERT_NE(nullptr, output);
  ASSERT_NE(nullptr, input);

  output->BeginBlock();
  output->Send(0x90, 60, 100, 5);
  // A SysEx message's bytes continue past the event's declared four.
  int storage[4] = {};
  auto* sysEx = reinterpret_cast<MIDI_event_t*>(storage);
  const unsigned char bytes[] = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
  sysEx->size = sizeof bytes;
  // The message starts after the two int fields, at byte 8, so its 6 bytes end at byte 14 of the
  // 16 in storage.
  std::memcpy(reinterpret_cast<unsigned char*>(storage) + offsetof(MIDI_event_t, midi_message), bytes, sizeof bytes);
  output->SendMsg(sysEx, 7);
  output->EndBlock(512, 44100.0, 120.0);
  output->Destroy();
  input->start();
  input->SwapBufs(0);
  input->SwapBufsPrecise(0, 0.0);
  input->RunPreNoteTracking(1);
  input->stop();
  input->Destroy();

  ASSERT_EQ(2u, reaper.sentMidi(2).size());
  EXPECT_EQ((std::vector<unsigned char>{0x90, 60, 100}), reaper.sentMidi(2)[0].bytes);
  EXPECT_EQ((std::vector<unsigned char>(bytes, bytes + sizeof bytes)), reaper.sentMidi(2)[1].bytes);
  // The offset given to SendMsg is the one recorded, not the event's own frame_offset, which is 0
  // here.
  EXPECT_EQ(7, reaper.sentMidi(2)[1].frameOffset);
  EXPECT_EQ(output, GetMidiOutput(2));
  reaper.injectMidi(3, {0xC0, 5});
  reaper.runAudioBlock(64);
  EXPECT_THAT(hook.seen, ElementsAre("pre 64", "dev 3: 2 bytes C0 @0", "post 64"));
}

TEST_F(MidiAndAudioTest, removedHookIsNotCalledAgain) {
  Audio_RegHardwareHook(false, &hook.record);
  reaper.runAudioBlock(64);
  EXPECT_TRUE(hook.seen.empty());
  // Removing a record that is not registered returns 0.
  EXPECT_EQ(0, Audio_RegHardwareHook(false, &hook.record));
  // Registers the record again, as SetUp left it, for TearDown to remove.
  Audio_RegHardwareHook(true, &hook.record);
}
