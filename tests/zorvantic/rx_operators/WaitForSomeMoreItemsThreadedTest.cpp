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

namespace {

using zorvantic::rx_operators::waitForSomeMoreItems;

// Items arrive on one thread while timed flushes run on another (as MIDI from REAPER's audio hook meets the batches
// flushed in the plug-in's audio block): every item must come exactly once, and no batch may exceed the maximum.
TEST(WaitForSomeMoreItemsThreadedTest, ItemsFromOneThreadAndTimedFlushesOnAnotherLoseNothing) {
  constexpr int itemCount = 20000;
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

  std::atomic<bool> emitted{false};
  std::thread emitter([&] {
    for (int i = 0; i < itemCount; ++i) {
      items.onNext(i);
      if (i % 7 == 0) std::this_thread::yield();
    }
    emitted = true;
  });
  while (!emitted || !loop.empty()) {
    if (!loop.dispatchOneIfDue()) std::this_thread::yield();
  }
  emitter.join();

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
