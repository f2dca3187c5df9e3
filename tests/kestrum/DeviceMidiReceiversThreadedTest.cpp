// Receivers come and go on the main thread while the audio thread hands out device MIDI: the table grows past any
// size without the audio thread waiting, a receiver once added gets the messages, and once removed gets none.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <thread>
#include <vector>

#include "kestrum/DeviceMidiReceivers.h"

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
  std::thread audio([&table, &running] {
    const IncomingMidiEvent event(MidiInputDevice(3), MidiMessage(0xB0, 7, 100, 0));
    while (running.load()) {
      table.deliver(event);
    }
  });

  for (WatchedReceiver& receiver : receivers) table.add(receiver);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (WatchedReceiver& receiver : receivers) {
    while (receiver.received.load() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  }
  // From both ends towards the middle, so that every table in between differs.
  for (std::size_t i = 0; i < receiverCount / 2; ++i) {
    for (WatchedReceiver* receiver : {&receivers[i], &receivers[receiverCount - 1 - i]}) {
      table.remove(*receiver);
      receiver->removed.store(true);
    }
  }
  running.store(false);
  audio.join();

  EXPECT_TRUE(table.empty());
  for (std::size_t i = 0; i < receiverCount; ++i) {
    EXPECT_GT(receivers[i].received.load(), 0) << "receiver " << i;
    EXPECT_EQ(receivers[i].afterRemoval.load(), 0) << "receiver " << i;
  }
}

}  // namespace
}  // namespace kestrum
