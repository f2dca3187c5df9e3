// The table of device MIDI receivers has no fixed size: every receiver added, however many, gets each message once,
// and one removed gets nothing more.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "kestrum/DeviceMidiReceivers.h"

namespace kestrum {
namespace {

class CountingReceiver : public DeviceMidiReceiver {
 public:
  void receiveDeviceMidi(const IncomingMidiEvent&) override { ++received; }
  int received = 0;
};

const IncomingMidiEvent deviceMessage(MidiInputDevice(3), MidiMessage(0xB0, 7, 100, 0));

TEST(DeviceMidiReceiversTest, EveryReceiverGetsEachMessageOnceHoweverManyThereAre) {
  constexpr std::size_t count = 300;
  std::vector<CountingReceiver> receivers(count);
  DeviceMidiReceivers table;
  EXPECT_TRUE(table.empty());
  for (CountingReceiver& receiver : receivers) table.add(receiver);
  // A second add keeps one entry.
  table.add(receivers[200]);
  EXPECT_FALSE(table.empty());

  table.deliver(deviceMessage);
  for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(receivers[i].received, 1) << "receiver " << i;

  for (std::size_t i = 0; i < count; i += 2) table.remove(receivers[i]);
  table.deliver(deviceMessage);
  for (std::size_t i = 0; i < count; ++i) {
    const bool kept = i % 2 == 1;
    ASSERT_EQ(receivers[i].received, kept ? 2 : 1) << "receiver " << i;
    ASSERT_EQ(table.contains(receivers[i]), kept) << "receiver " << i;
  }

  for (std::size_t i = 1; i < count; i += 2) table.remove(receivers[i]);
  // Removing one that is not there is harmless.
  table.remove(receivers[1]);
  EXPECT_TRUE(table.empty());
  table.deliver(deviceMessage);
  EXPECT_EQ(receivers[1].received, 2);
}

}  // namespace
}  // namespace kestrum
