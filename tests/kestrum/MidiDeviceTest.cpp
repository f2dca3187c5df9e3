/*
 * Sets up MIDI inputs and outputs in the simulated REAPER and checks what the device objects
 * report and where their messages end up. A device object holds just an id, so it can be made for
 * an id REAPER does not know; such a device answers with false and an empty name, and sending to
 * it has no effect.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrum/Reaper.h"
#include "tests/kestrum/WrapperSingletons.h"

namespace kestrum {
namespace {

class MidiDeviceTest : public WrapperSingletons {
 protected:
  // Works only because the observable delivers its devices during subscribe: the list is returned
  // right after, and the callback refers to this local variable.
  template <class Device>
  static std::vector<int> idsOf(const rx::Observable<Device>& devices) {
    std::vector<int> ids;
    devices.subscribe([&ids](const Device& device) { ids.push_back(device.id()); });
    return ids;
  }
};

TEST_F(MidiDeviceTest, devicesReportWhatReaperKnowsAboutThem) {
  // Keeps the virtual keyboard out of the inputs, so that the expected ids are just the two added
  // here.
  reaper.setVirtualKeyboardListed(false);
  reaper.setMidiInput(2, "Keys");
  reaper.setMidiInput(7, "Unplugged", false);
  reaper.setMidiOutput(1, "A name that is longer than thirty-two characters");

  EXPECT_EQ((std::vector<int>{2, 7}), idsOf(wrapper().midiInputDevices()));
  EXPECT_EQ(std::vector<int>{1}, idsOf(wrapper().midiOutputDevices()));

  const MidiInputDevice keys = wrapper().midiInputDeviceById(2);
  EXPECT_TRUE(keys.isAvailable());
  EXPECT_TRUE(keys.isConnected());
  EXPECT_EQ("Keys", keys.name());

  const MidiInputDevice unplugged = wrapper().midiInputDeviceById(7);
  EXPECT_TRUE(unplugged.isAvailable());
  EXPECT_FALSE(unplugged.isConnected());
  EXPECT_EQ("Unplugged", unplugged.name());

  // The name is cut after 32 characters.
  EXPECT_EQ("A name that is longer than thirt", wrapper().midiOutputDeviceById(1).name());

  for (int unknown : {5, -1, 100000}) {
    SCOPED_TRACE(unknown);
    EXPECT_FALSE(MidiInputDevice(unknown).isAvailable());
    EXPECT_FALSE(MidiOutputDevice(unknown).isConnected());
    EXPECT_EQ("", MidiOutputDevice(unknown).name());
  }
}

TEST_F(MidiDeviceTest, messagesGoOnlyToOutputsReaperHasOpen) {
  reaper.setMidiOutput(1, "Open");
  reaper.setMidiOutput(2, "Closed", true, false);

  MidiOutputDevice(1).send(MidiMessage::controlChange(3, 7, 100, 12));
  MidiOutputDevice(2).send(MidiMessage::noteOn(0, 60, 100));
  MidiOutputDevice(9).send(MidiMessage::noteOn(0, 60, 100));

  const std::vector<sim::SentMidiMessage> sent = reaper.sentMidi(1);
  ASSERT_EQ(1u, sent.size());
  // Channel 3 is in the low four bits of the status byte: 0xB0 plus 3 gives 0xB3.
  EXPECT_EQ((std::vector<unsigned char>{0xB3, 7, 100}), sent[0].bytes);
  EXPECT_EQ(12, sent[0].frameOffset);
  EXPECT_TRUE(reaper.sentMidi(2).empty());
}

}  // namespace
}  // namespace kestrum
