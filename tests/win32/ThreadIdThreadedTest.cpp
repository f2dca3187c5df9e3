/*
 * Checks that GetCurrentThreadId gives one nonzero id per thread, the same on each call.
 */
#include "platform/win32/win32.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

TEST(ThreadId, IsStableWithinAThreadAndDistinctAcrossThreads) {
  const DWORD mainId = GetCurrentThreadId();
  EXPECT_NE(mainId, 0u);
  EXPECT_EQ(GetCurrentThreadId(), mainId);

  // Sized before the threads start, as each holds a reference to its element and writes there
  // without a lock.
  std::vector<DWORD> ids(4);
  std::vector<std::thread> threads;
  for (DWORD& id : ids) {
    threads.emplace_back([&id] {
      id = GetCurrentThreadId();
      EXPECT_EQ(GetCurrentThreadId(), id);
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  std::set<DWORD> distinct(ids.begin(), ids.end());
  distinct.insert(mainId);
  EXPECT_EQ(distinct.size(), 5u);
  EXPECT_EQ(distinct.count(0), 0u);
}
