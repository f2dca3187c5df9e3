// Several threads record into the table of pending reports while the main thread takes it again and again: a report
// made while the take runs is taken by this take or a later one, never lost, and never taken after a newer report of
// the same thing by the same thread.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <thread>
#include <tuple>
#include <vector>

#include "kestrum/PendingReports.h"

namespace kestrum {
namespace {

constexpr int threadCount = 4;
constexpr int rounds = 4000;
// Per thread, its own FX parameters of its own track, and the volumes of tracks every thread reports.
constexpr int ownKeys = 24;
constexpr int sharedKeys = 24;

MediaTrack* trackNumbered(std::uintptr_t number) { return reinterpret_cast<MediaTrack*>(number * 0x40); }

// A report's value tells who made it and when: thread * 1e6 + round.
double valueOf(int thread, int round) { return thread * 1e6 + round; }
int threadOf(double value) { return static_cast<int>(value / 1e6); }
int roundOf(double value) { return static_cast<int>(value - threadOf(value) * 1e6); }

using Key = std::tuple<ReportKind, MediaTrack*, int>;

Key ownKey(int thread, int index) { return {ReportKind::fxParameter, trackNumbered(1 + thread), index}; }
Key sharedKey(int index) { return {ReportKind::volume, trackNumbered(100 + index), 0}; }

TEST(PendingReportsThreadedTest, whatThreadsRecordWhileTheMainThreadTakesIsTakenNeverLostNeverOlder) {
  PendingReports table;
  std::atomic<int> running{threadCount};
  std::vector<std::thread> threads;
  for (int thread = 0; thread < threadCount; ++thread) {
    threads.emplace_back([&table, &running, thread] {
      for (int round = 1; round <= rounds; ++round) {
        for (int index = 0; index < ownKeys + sharedKeys; ++index) {
          const Key key = index < ownKeys ? ownKey(thread, index) : sharedKey(index - ownKeys);
          RecordedReport made;
          std::tie(made.kind, made.track, made.index) = key;
          made.value = valueOf(thread, round);
          table.record(made);
        }
      }
      running.fetch_sub(1);
    });
  }

  // Per key the last value taken, and per key and thread the last round taken. (Reports of one key by two threads
  // at once may be taken in either order: neither call ended before the other began.)
  std::map<Key, double> lastValue;
  std::map<std::pair<Key, int>, int> lastRound;
  int outOfOrder = 0;
  int takes = 0;
  const auto take = [&] {
    ++takes;
    for (const RecordedReport& taken : table.takeAll()) {
      const Key key{taken.kind, taken.track, taken.index};
      int& round = lastRound[{key, threadOf(taken.value)}];
      if (roundOf(taken.value) <= round) {
        ++outOfOrder;
      }
      lastValue[key] = taken.value;
      round = roundOf(taken.value);
    }
  };
  while (running.load() != 0) {
    take();
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  take();

  EXPECT_EQ(0, outOfOrder);
  EXPECT_GT(takes, 2);
  EXPECT_EQ(0u, table.droppedReports());
  // A thread's own keys end with its last round; a key every thread reports ends with one of their last rounds.
  for (int thread = 0; thread < threadCount; ++thread) {
    for (int index = 0; index < ownKeys; ++index) {
      EXPECT_EQ(valueOf(thread, rounds), lastValue[ownKey(thread, index)]) << "thread " << thread << " key " << index;
    }
  }
  for (int index = 0; index < sharedKeys; ++index) {
    EXPECT_EQ(rounds, roundOf(lastValue[sharedKey(index)])) << "shared key " << index;
  }
  EXPECT_EQ(0u, table.takeAll().count);
}

// A thread that reports one fader without pause merges into its slot again and again. A take that finds the slot being
// written may miss it once (its writer may be stopped in the middle), but the writer then leaves it to the take: once
// the writer has finished a report after a take came back empty, the next take has the fader.
TEST(PendingReportsThreadedTest, aFloodOfOneFaderNeverKeepsItFromTwoTakesInARow) {
  PendingReports table;
  std::atomic<bool> stop{false};
  std::atomic<std::int64_t> recorded{0};
  std::thread fader([&] {
    RecordedReport report;
    report.kind = ReportKind::volume;
    report.track = trackNumbered(1);
    while (!stop.load()) {
      table.record(report);
      recorded.fetch_add(1);
    }
  });
  int emptyTakes = 0;
  int emptyTakesInARow = 0;
  bool lastWasEmpty = false;
  for (int take = 0; take < 500; ++take) {
    // Two more reports: the one in progress at the last take has ended.
    const std::int64_t before = recorded.load();
    while (recorded.load() < before + 2) {
      std::this_thread::yield();
    }
    const bool empty = table.takeAll().count == 0;
    emptyTakes += empty ? 1 : 0;
    emptyTakesInARow += empty && lastWasEmpty ? 1 : 0;
    lastWasEmpty = empty;
  }
  stop = true;
  fader.join();

  EXPECT_EQ(0, emptyTakesInARow) << emptyTakes << " of 500 takes came back empty";
}

}  // namespace
}  // namespace kestrum
