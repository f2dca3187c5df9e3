/*
 * Checks that MIDI recording inputs and REAPER's single input number convert into each other, with
 * an absent device or channel standing for all of them.
 */
#include "kestrum/MidiRecordingInput.h"
#include "kestrum/RecordingInput.h"

#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>

using namespace kestrum;

namespace {

void expectChannelAndDevice(const MidiRecordingInput& input, boost::optional<int> channel,
                            boost::optional<int> device) {
  EXPECT_EQ(input.channel(), channel);
  EXPECT_EQ(input.device().is_initialized(), device.is_initialized());
  // A mismatch in presence has been reported above; the guard only keeps the ids from being read
  // from an empty optional.
  if (device && input.device()) {
    EXPECT_EQ(input.device()->id(), *device);
  }
}

TEST(RecordingInput, MidiInputsEncodeDeviceAndChannel) {
  // The number is 4096 + 32 * device + channel + 1, with 0 in place of channel + 1 for all
  // channels and 63 as the device for all devices: device 4, channel 5 gives 4096 + 128 + 6 =
  // 4230.
  const struct {
    MidiRecordingInput input;
    int recInputIndex;
    boost::optional<int> channel;
    boost::optional<int> device;
  } cases[] = {
      {MidiRecordingInput::fromDeviceAndChannel(4, 5), 4230, 5, 4},
      {MidiRecordingInput::fromAllDevicesAndChannels(), 6112, boost::none, boost::none},
      {MidiRecordingInput::fromAllDevicesWithChannel(15), 6128, 15, boost::none},
      {MidiRecordingInput::fromAllChannelsOfDevice(7), 4320, boost::none, 7},
      {MidiRecordingInput::fromDeviceAndChannel(0, 0), 4097, 0, 0},
      {MidiRecordingInput::ofMidiRecInputIndex(0), 4096, boost::none, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.recInputIndex);
    EXPECT_EQ(c.input.recInputIndex(), c.recInputIndex);
    EXPECT_EQ(c.input.midiRecInputIndex(), c.recInputIndex - 4096);
    EXPECT_EQ(c.input.type(), RecordingInputType::Midi);
    expectChannelAndDevice(c.input, c.channel, c.device);
  }
}

TEST(RecordingInput, OnlyValuesAbove4095AreMidiInputs) {
  EXPECT_EQ(RecordingInput::ofRecInputIndex(4095), nullptr);
  EXPECT_EQ(RecordingInput::ofRecInputIndex(0), nullptr);
  const std::unique_ptr<RecordingInput> first = RecordingInput::ofRecInputIndex(4096);
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first->type(), RecordingInputType::Midi);
  // The cast relies on the type check above; 4096 itself means device 0 on all channels.
  expectChannelAndDevice(static_cast<const MidiRecordingInput&>(*first), boost::none, 0);
  EXPECT_EQ(*RecordingInput::ofRecInputIndex(6112), MidiRecordingInput::fromAllDevicesAndChannels());
  EXPECT_NE(*first, MidiRecordingInput::fromAllDevicesAndChannels());
}

}  // namespace
