// Receivers come and go on the main thread while the audio thread hands out device MIDI: the table grows past any
// size without the audio thread waiting, a receiver once added gets the messages, and once removed gets none.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <thread>
#include <vector>

#include "kestrum/DeviceMidiReceivers.h"
#include "tests/support/threads/WaitUntil.h"

namespace kestrum {
namespace {

constexpr std::size_t receiverCount = 300;

class WatchedReceiver : public DeviceMidiReceiver {
 public:
  void receiveDeviceMidi(const IncomingMidiEvent&) override {
    if (removed.load()) {
      afterRemoval.fetch_add(1);
    }
    received.fetch_add(1);
  }

  std::atomic<bool> removed{false};
  std::atomic<int> received{0};
  std::atomic<int> afterRemoval{0};
};

TEST(DeviceMidiReceiversThreadedTest, ReceiversComeAndGoWhileTheAudioThreadDelivers) {
  std::vector<WatchedReceiver> receivers(receiverCount);
  DeviceMidiReceivers table;
  std::atomic<bool> running{true};
  std::atomic<long> deliveries{0};
  std::thread audio([&table, &running, &deliveries] {
    const IncomingMidiEvent event(MidiInputDevice(3), MidiMessage(0xB0, 7, 100, 0));
    while (running.load()) {
      table.deliver(event);
      deliveries.fetch_add(1);
    }
  });

  for (WatchedReceiver& receiver : receivers) table.add(receiver);
  for (WatchedReceiver& receiver : receivers) {
    if (!tessaron_test::waitUntil([&receiver] { return receiver.received.load() > 0; })) break;
  }
  // From both ends towards the middle, so that every table in between differs; after each step the audio thread
  // delivers at least once more, so that every table is delivered from.
  bool delivering = true;
  for (std::size_t i = 0; i < receiverCount / 2 && delivering; ++i) {
    for (WatchedReceiver* receiver : {&receivers[i], &receivers[receiverCount - 1 - i]}) {
      table.remove(*receiver);
      receiver->removed.store(true);
    }
    const long before = deliveries.load();
    delivering = tessaron_test::waitUntil([&] { return deliveries.load() > before + 1; });
  }
  running.store(false);
  audio.join();

  EXPECT_TRUE(delivering) << "the audio thread stopped delivering";
  EXPECT_TRUE(table.empty());
  for (std::size_t i = 0; i < receiverCount; ++i) {
    EXPECT_GT(receivers[i].received.load(), 0) << "receiver " << i;
    EXPECT_EQ(receivers[i].afterRemoval.load(), 0) << "receiver " << i;
  }
}

}  // namespace
}  // namespace kestrum
