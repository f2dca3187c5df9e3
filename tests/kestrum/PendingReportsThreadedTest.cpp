// Several threads record into the table of pending reports while the main thread takes it again and again: what a
// thread reported is taken in the order it reported it, across everything it reported, once, and the newest report of
// each thing last; what found no room is counted. A merge stopped in the middle holds back no complete report, and a
// thing reported without pause is taken tick after tick. The room: a report that waits longer than a take costs the
// next takes none of theirs; a thing reported while another thread records it may take one slot more of it.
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
      {"a flood of as many things as there is room for", 1, 30, static_cast<int>(PendingReports::capacity), 0, false},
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

  // Starts the merge of the report on a thread of its own and returns once it is held.
  static std::thread start(PendingReports& table, const RecordedReport& report) {
    inside = false;
    letGo = false;
    PendingReports::setMergeHook(&hold);
    std::thread merging([&table, report] { table.record(report); });
    {
      std::unique_lock<std::mutex> lock(mutex);
      EXPECT_TRUE(changed.wait_for(lock, deadline, [] { return inside; }));
    }
    PendingReports::setMergeHook(nullptr);
    return merging;
  }

  // Lets the merge go on and waits for its end.
  static void finish(std::thread& merging) {
    {
      const std::lock_guard<std::mutex> lock(mutex);
      letGo = true;
    }
    changed.notify_all();
    merging.join();
  }

 private:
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

// Records one report of each of `count` things of the track; how many found room.
std::size_t recordThings(PendingReports& table, std::uintptr_t track, std::size_t count) {
  std::size_t kept = 0;
  for (std::size_t index = 0; index < count; ++index) {
    kept += table.record(reportOf({ReportKind::fxParameter, trackNumbered(track), static_cast<int>(index)}, 0)) ? 1 : 0;
  }
  return kept;
}

TEST(PendingReportsThreadedTest, aMergeHeldInTheMiddleHoldsBackNeitherTheCompleteReportNorItself) {
  PendingReports table;
  const Key fader = sharedKey(0);
  ASSERT_TRUE(table.record(reportOf(fader, 1)));
  std::thread merging = HeldMerge::start(table, reportOf(fader, 2));

  std::vector<double> taken;
  for (int take = 0; take < 2 && taken.empty(); ++take) {
    for (const RecordedReport& report : table.takeAll()) {
      taken.push_back(report.value);
    }
  }
  EXPECT_EQ(std::vector<double>{1}, taken);

  HeldMerge::finish(merging);
  // The merge found its report taken: its own report is pending alone.
  const PendingReports::Taken after = table.takeAll();
  ASSERT_EQ(1u, after.count);
  EXPECT_EQ(2, after.first->value);
  EXPECT_EQ(0u, table.takeAll().count);
}

// Records a room's worth of things while a take runs.
struct RecordingInTake {
  static PendingReports* table;
  static std::size_t kept;

  static void recordARoomsWorth() { kept = recordThings(*table, 2, PendingReports::capacity); }
};

PendingReports* RecordingInTake::table = nullptr;
std::size_t RecordingInTake::kept = 0;

// The slot of a merge that a take interrupted stays taken until the merging thread leaves it: a report that waits
// longer than a take. Meanwhile the next takes have their whole room, also while a take empties the slots of the last.
TEST(PendingReportsThreadedTest, aReportThatWaitsLongerThanATakeCostsTheNextTakesNoRoom) {
  PendingReports table;
  const Key fader = sharedKey(0);
  ASSERT_TRUE(table.record(reportOf(fader, 1)));
  std::thread merging = HeldMerge::start(table, reportOf(fader, 2));
  EXPECT_EQ(1u, table.takeAll().count);

  EXPECT_EQ(PendingReports::capacity, recordThings(table, 1, PendingReports::capacity));
  // Another room's worth as the take that empties the first one begins, before it has emptied anything.
  RecordingInTake::table = &table;
  PendingReports::setTakeHook(&RecordingInTake::recordARoomsWorth);
  const std::size_t taken = table.takeAll().count;
  PendingReports::setTakeHook(nullptr);
  EXPECT_EQ(PendingReports::capacity, taken);
  EXPECT_EQ(PendingReports::capacity, RecordingInTake::kept);

  // The held report, recorded on its own once it finds its merge taken, waits for the next take with them.
  HeldMerge::finish(merging);
  EXPECT_EQ(PendingReports::capacity + 1, table.takeAll().count);
  EXPECT_EQ(0u, table.droppedReports());
}

// A thing that one thread reports while another thread records it takes a slot for each: the second one counts
// against the room as another thing would, and the thread's further reports merge into its own.
TEST(PendingReportsThreadedTest, aThingReportedWhileAnotherThreadRecordsItTakesOneSlotMoreOfTheRoom) {
  PendingReports table;
  const Key fader = sharedKey(0);
  ASSERT_TRUE(table.record(reportOf(fader, 1)));
  std::thread merging = HeldMerge::start(table, reportOf(fader, 2));
  for (int value = 3; value < 6; ++value) {
    EXPECT_TRUE(table.record(reportOf(fader, value)));
  }

  EXPECT_EQ(PendingReports::capacity - 2, recordThings(table, 1, PendingReports::capacity - 1));
  EXPECT_EQ(1u, table.droppedReports());
  HeldMerge::finish(merging);
  const PendingReports::Taken taken = table.takeAll();
  ASSERT_EQ(PendingReports::capacity, taken.count);
  // In order of arrival: the held merge's report arrived before this thread's of the same fader.
  EXPECT_EQ(2, taken.first[0].value);
  EXPECT_EQ(5, taken.first[1].value);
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
