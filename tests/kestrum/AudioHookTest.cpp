/*
 * Injects MIDI into the simulated REAPER, runs audio blocks and checks what the wrapper emits as
 * incoming MIDI events. Reading happens only inside a block and only while someone subscribes, so
 * a test calls listen() before runAudioBlock(). Each event is collected in arrival order, which
 * the assertions then compare.
 */
#include <gtest/gtest.h>

#include <vector>

#include "kestrum/Reaper.h"
#include "tests/kestrum/WrapperSingletons.h"

namespace kestrum {
namespace {

class AudioHookTest : public WrapperSingletons {
 protected:
  void listen() {
    wrapper().incomingMidiEvents().subscribe([this](const IncomingMidiEvent& event) { received.push_back(event); });
  }

  std::vector<IncomingMidiEvent> received;
};

TEST_F(AudioHookTest, aStuffedMessageComesBackFromTheVirtualKeyboard) {
  listen();

  wrapper().stuffMidiMessage(0, MidiMessage::noteOn(0, 64, 100));
  reaper.runAudioBlock();

  ASSERT_EQ(1u, received.size());
  EXPECT_EQ(MidiInputDevice(62), received[0].inputDevice());
  EXPECT_EQ(MidiMessage(0x90, 64, 100, 0), received[0].message());
}

TEST_F(AudioHookTest, everyInputIsReadInDeviceOrderAndActiveSensingIsDropped) {
  reaper.setMidiInput(3, "Keys");
  reaper.setMidiInput(5, "Pads");
  reaper.setMidiInput(4, "Closed", true, false);
  listen();

  // Injected out of device order on purpose: device 5 comes first, yet its event is expected last.
  // Of the eight messages five remain, as both 0xFE and the one for closed device 4 drop out. The
  // sysex arrives as its first three bytes.
  reaper.injectMidi(5, {0xB0, 7, 100}, 2048);
  reaper.injectMidi(4, {0x90, 1, 1});
  reaper.injectMidi(3, {0xFE});
  reaper.injectMidi(3, {0xF8});
  reaper.injectMidi(3, {0xC0, 5});
  reaper.injectMidi(3, {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
  reaper.injectMidi(3, {0xFE});
  reaper.injectMidi(3, {0x90, 60, 0});
  reaper.runAudioBlock();

  const std::vector<MidiMessage> fromKeys = {
      MidiMessage(0xF8, 0, 0, 0),
      MidiMessage(0xC0, 5, 0, 0),
      MidiMessage(0xF0, 0x7E, 0x7F, 0),
      MidiMessage(0x90, 60, 0, 0),
  };
  ASSERT_EQ(5u, received.size());
  for (std::size_t i = 0; i < fromKeys.size(); ++i) {
    EXPECT_EQ(MidiInputDevice(3), received[i].inputDevice());
    EXPECT_EQ(fromKeys[i], received[i].message());
  }
  EXPECT_EQ(MidiInputDevice(5), received[4].inputDevice());
  EXPECT_EQ(MidiMessage(0xB0, 7, 100, 2048), received[4].message());
}

TEST_F(AudioHookTest, withoutListenersNothingIsReadButSamplesAreCounted) {
  reaper.setMidiInput(3, "Keys");
  reaper.injectMidi(3, {0x90, 60, 100});

  reaper.clearCallLog();
  reaper.runAudioBlock(512);
  reaper.runAudioBlock(256);

  // Without a subscriber the inputs are not even counted, while the sample counter still advances
  // by 512 + 256 = 768.
  EXPECT_EQ(0, reaper.callCount("GetMaxMidiInputs"));
  EXPECT_EQ(768, wrapper().sampleCounter());
}

}  // namespace
}  // namespace kestrum
