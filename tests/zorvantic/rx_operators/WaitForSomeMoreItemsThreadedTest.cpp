#include "zorvantic/rx_operators/WaitForSomeMoreItems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

#include "platform/rx/rx.h"
#include "tests/support/threads/WaitUntil.h"

namespace {

using zorvantic::rx_operators::waitForSomeMoreItems;

// Items arrive on one thread while timed flushes run on another (as MIDI from REAPER's audio hook meets the batches
// flushed in the plug-in's audio block): every item must come exactly once, and no batch may exceed the maximum.
TEST(WaitForSomeMoreItemsThreadedTest, ItemsFromOneThreadAndTimedFlushesOnAnotherLoseNothing) {
  constexpr int leastItemCount = 20000;
  // Timed flushes the driving thread ran while items still arrived: a busy machine may leave either thread
  // unscheduled for a long while, so the items go on until the two have been seen side by side.
  constexpr int leastFlushesWhileEmitting = 100;
  constexpr std::size_t maxItemCount = 10;
  rx::RunLoop loop;
  rx::Subject<int> items;
  std::mutex received;
  std::vector<std::vector<int>> batches;
  items.observable()
      .lift<std::vector<int>>(waitForSomeMoreItems(static_cast<int>(maxItemCount), std::chrono::microseconds(50),
                                                   rx::OneWorkerCoordination(loop.scheduler())))
      .subscribe([&](const std::vector<int>& batch) {
        std::lock_guard<std::mutex> lock(received);
        batches.push_back(batch);
      });

  std::atomic<bool> emitting{false};
  std::atomic<bool> emitted{false};
  std::atomic<int> flushesWhileEmitting{0};
  int itemCount = 0;
  std::thread emitter([&] {
    emitting = true;
    tessaron_test::RaceRounds race(leastItemCount, leastFlushesWhileEmitting);
    int flushesSeen = 0;
    for (; race.goOn(); ++itemCount) {
      const int flushes = flushesWhileEmitting.load();
      race.roundEnded(flushes != flushesSeen);
      flushesSeen = flushes;
      items.onNext(itemCount);
      // Now and then gives the flushes the processor, as MIDI comes in bursts; nothing depends on it.
      if (itemCount % 7 == 0) std::this_thread::yield();
    }
    emitted = true;
  });
  // The last flushes are due 50 µs after the last items; the deadline only stops a flush that never comes.
  auto deadline = std::chrono::steady_clock::time_point::max();
  while (!emitted || !loop.empty()) {
    if (emitted && deadline == std::chrono::steady_clock::time_point::max()) {
      deadline = std::chrono::steady_clock::now() + tessaron_test::eventDeadline;
    }
    if (std::chrono::steady_clock::now() >= deadline) break;
    const bool whileEmitting = emitting.load() && !emitted.load();
    if (loop.dispatchOneIfDue()) {
      if (whileEmitting && !emitted.load()) ++flushesWhileEmitting;
    } else {
      std::this_thread::yield();
    }
  }
  emitter.join();
  EXPECT_TRUE(loop.empty()) << "flushes still waiting at the deadline";
  EXPECT_GE(flushesWhileEmitting.load(), leastFlushesWhileEmitting) << "no timed flushes while the items arrived";

  std::vector<int> all;
  for (const std::vector<int>& batch : batches) {
    EXPECT_FALSE(batch.empty());
    EXPECT_LE(batch.size(), maxItemCount);
    all.insert(all.end(), batch.begin(), batch.end());
  }
  std::sort(all.begin(), all.end());
  std::vector<int> expected(itemCount);
  std::iota(expected.begin(), expected.end(), 0);
  EXPECT_EQ(all, expected);
}

}  // namespace
