// Several threads record into the table of pending reports while the main thread takes it again and again: what a
// thread reported is taken in the order it reported it, across everything it reported, once, and the newest report of
// each thing last; what found no room is counted. A merge stopped in the middle holds back no complete report, and a
// thing reported without pause is taken tick after tick.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "kestrum/PendingReports.h"

namespace kestrum {
namespace {

// Long enough that only a fault reaches it.
constexpr std::chrono::seconds deadline{30};

MediaTrack* trackNumbered(std::uintptr_t number) { return reinterpret_cast<MediaTrack*>(number * 0x40); }

using Key = std::tuple<ReportKind, MediaTrack*, int>;

Key keyOf(const RecordedReport& report) { return Key{report.kind, report.track, report.index}; }

RecordedReport reportOf(const Key& key, double value) {
  RecordedReport made;
  std::tie(made.kind, made.track, made.index) = key;
  made.value = value;
  return made;
}

// A report's value tells who made it and when: thread * 1e9 + the thread's sequence number (from 1).
double valueOf(int thread, std::int64_t sequence) { return thread * 1e9 + static_cast<double>(sequence); }
int threadOf(double value) { return static_cast<int>(value / 1e9); }
std::int64_t sequenceOf(double value) { return static_cast<std::int64_t>(value - threadOf(value) * 1e9); }

struct Race {
  const char* name;
  int threads;
  int rounds;
  // Per round each thread reports its own FX parameters and the volumes of tracks every thread reports.
  int ownKeys;
  int sharedKeys;
  // Whether more distinct things than the table's room may be reported between two takes.
  bool overflows;
};

// What one thread did: per key its last report, whether the table took it, and the last report it took.
struct LastReports {
  double value = 0;
  bool kept = false;
  double lastKept = 0;
};
struct ThreadRecord {
  std::map<Key, LastReports> last;
  std::int64_t refused = 0;
};

Key ownKey(int thread, int index) { return {ReportKind::fxParameter, trackNumbered(1 + thread), index}; }
Key sharedKey(int index) { return {ReportKind::volume, trackNumbered(1000 + index), 0}; }

TEST(PendingReportsThreadedTest, aTakeNeverLeavesAnOlderReportBehindThanOneItTakes) {
  const Race races[] = {
      {"room for all", 6, 400, 24, 24, false},
      // Each thing reported again while the take empties its slot: it holds a second one meanwhile, and still fits.
      {"a flood of 4000 things", 1, 30, 4000, 0, false},
      // 6 × 900 distinct keys: more than the table keeps between two takes, so some are dropped and counted.
      {"overflowing", 6, 40, 900, 24, true},
  };
  for (const Race& race : races) {
    SCOPED_TRACE(race.name);
    PendingReports table;
    std::vector<ThreadRecord> records(static_cast<std::size_t>(race.threads));
    std::atomic<int> running{race.threads};
    std::vector<std::thread> threads;
    for (int thread = 0; thread < race.threads; ++thread) {
      threads.emplace_back([&, thread] {
        ThreadRecord& record = records[static_cast<std::size_t>(thread)];
        std::int64_t sequence = 0;
        for (int round = 0; round < race.rounds; ++round) {
          // Own and shared keys interleaved, so that each thread's order crosses both.
          for (int index = 0; index < race.ownKeys + race.sharedKeys; ++index) {
            const Key key = index % 2 == 1 && index / 2 < race.sharedKeys ? sharedKey(index / 2) : ownKey(thread, index);
            const double value = valueOf(thread, ++sequence);
            const bool kept = table.record(reportOf(key, value));
            LastReports& last = record.last[key];
            last.value = value;
            last.kept = kept;
            last.lastKept = kept ? value : last.lastKept;
            record.refused += kept ? 0 : 1;
          }
        }
        running.fetch_sub(1);
      });
    }

    std::map<Key, double> lastTaken;
    std::map<int, std::int64_t> lastSequence;
    std::set<double> taken;
    int olderAfterNewer = 0;
    int takenTwice = 0;
    int takes = 0;
    const auto take = [&] {
      ++takes;
      for (const RecordedReport& report : table.takeAll()) {
        std::int64_t& last = lastSequence[threadOf(report.value)];
        olderAfterNewer += sequenceOf(report.value) <= last ? 1 : 0;
        last = sequenceOf(report.value);
        takenTwice += taken.insert(report.value).second ? 0 : 1;
        lastTaken[keyOf(report)] = report.value;
      }
    };
    while (running.load() != 0) {
      take();
    }
    for (std::thread& thread : threads) {
      thread.join();
    }
    take();

    EXPECT_EQ(0, olderAfterNewer);
    EXPECT_EQ(0, takenTwice);
    EXPECT_GT(takes, 1);
    std::int64_t refused = 0;
    for (int thread = 0; thread < race.threads; ++thread) {
      const ThreadRecord& record = records[static_cast<std::size_t>(thread)];
      refused += record.refused;
      // A thread's own key ends with its last report, unless the table refused that one.
      for (const auto& last : record.last) {
        if (std::get<1>(last.first) == trackNumbered(1 + thread) && last.second.kept) {
          EXPECT_EQ(last.second.value, lastTaken[last.first]) << "thread " << thread;
        }
      }
    }
    // A key every thread reports ends with the last report of it that the table took from one of them.
    for (int index = 0; index < race.sharedKeys; ++index) {
      const double value = lastTaken[sharedKey(index)];
      const auto& theirs = records[static_cast<std::size_t>(threadOf(value))].last;
      const auto last = theirs.find(sharedKey(index));
      ASSERT_NE(last, theirs.end()) << "shared key " << index;
      EXPECT_EQ(last->second.lastKept, value) << "shared key " << index;
    }
    EXPECT_EQ(static_cast<std::uint64_t>(refused), table.droppedReports());
    if (!race.overflows) {
      EXPECT_EQ(0, refused);
    }
    EXPECT_EQ(0u, table.takeAll().count);
  }
}

// A thread held inside a merge, after it claimed the pending report and before it publishes the merge.
struct HeldMerge {
  static std::mutex mutex;
  static std::condition_variable changed;
  static bool inside;
  static bool letGo;

  static void hold() {
    std::unique_lock<std::mutex> lock(mutex);
    inside = true;
    changed.notify_all();
    changed.wait(lock, [] { return letGo; });
  }
};

std::mutex HeldMerge::mutex;
std::condition_variable HeldMerge::changed;
bool HeldMerge::inside = false;
bool HeldMerge::letGo = false;

TEST(PendingReportsThreadedTest, aMergeHeldInTheMiddleHoldsBackNeitherTheCompleteReportNorItself) {
  PendingReports table;
  const Key fader = sharedKey(0);
  ASSERT_TRUE(table.record(reportOf(fader, 1)));
  PendingReports::setMergeHook(&HeldMerge::hold);
  std::thread merging([&] { table.record(reportOf(fader, 2)); });
  {
    std::unique_lock<std::mutex> lock(HeldMerge::mutex);
    ASSERT_TRUE(HeldMerge::changed.wait_for(lock, deadline, [] { return HeldMerge::inside; }));
  }
  PendingReports::setMergeHook(nullptr);

  std::vector<double> taken;
  for (int take = 0; take < 2 && taken.empty(); ++take) {
    for (const RecordedReport& report : table.takeAll()) {
      taken.push_back(report.value);
    }
  }
  EXPECT_EQ(std::vector<double>{1}, taken);

  {
    const std::lock_guard<std::mutex> lock(HeldMerge::mutex);
    HeldMerge::letGo = true;
  }
  HeldMerge::changed.notify_all();
  merging.join();
  // The merge found its report taken: its own report is pending alone.
  const PendingReports::Taken after = table.takeAll();
  ASSERT_EQ(1u, after.count);
  EXPECT_EQ(2, after.first->value);
  EXPECT_EQ(0u, table.takeAll().count);
}

// A thread that reports one fader without pause merges into its pending report again and again. Once a take has
// begun, the fader's reports go to a new one, so the take finds the fader's report complete (at most its first report
// after a take may be being written when the next take begins: then the take after has it).
TEST(PendingReportsThreadedTest, aFloodOfOneFaderNeverKeepsItFromTwoTakesInARow) {
  PendingReports table;
  std::atomic<bool> stop{false};
  std::atomic<std::int64_t> recorded{0};
  std::thread fader([&] {
    const RecordedReport report = reportOf(sharedKey(0), 0);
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
    const auto giveUp = std::chrono::steady_clock::now() + deadline;
    while (recorded.load() < before + 2) {
      if (std::chrono::steady_clock::now() > giveUp) {
        stop = true;
        fader.join();
        FAIL() << "the fader stopped reporting";
      }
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
