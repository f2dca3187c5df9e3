// The table that keeps the reports made on other threads until the main thread's next take, while threads report
// without pause. Before each take the main thread waits until every reporting thread has reported each of its things
// once more since the last take, so that every take meets all the things: the table's room is met at its limit,
// take after take. Arguments: the reporting threads, the things each one reports, and whether they all report the
// same things (1) or each things of its own (0).
// - 1 thread, 4096 things: the table's room exactly, reported by one thread;
// - 4 threads, 1024 things of their own each: the table's room exactly, from four threads at once;
// - 2 threads, the same 4000 things: each thing reported by two threads at the same moment, so that a thing often
//   takes a slot for each of them (what the room then holds is stated at PendingReports::capacity).
// Counters: dropped_per_10s and dropped_per_take (the reports the table had no room for), reports_per_take, and
// table_bytes (the heap the table takes, as the allocator hands it out).
// Figures to reach (Release): no report dropped in the first two cases.
// Measured on the shared 8-core machine (load average 10 to 30 from other builds), Release, dropped per 10 s in the
// three cases: 569, 162 and 1.0 million before, when the room was counted afresh only once the take had begun (a
// thing reported again just then counted twice in the room of the take that began) and the slots held were limited
// to twice the room (which a report that waited longer than a take could exceed); 0, 0 and 6.1 million after. The
// third case swings from run to run, before and after alike: 1,200 to 12,600 dropped per take of 24,000 to 63,000
// reports. Beside 16 busy loops (a take every 21 to 34 ms): 0, 0 and 11,700 before; 0, 0 and 432,000 after.
// table_bytes: 3,145,728 before, 3,670,016 after (the take's copy now holds every slot).

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "bench/support/HeapCounter.h"
#include "kestrum/MainThread.h"
#include "kestrum/PendingReports.h"

namespace {

using Clock = std::chrono::steady_clock;
using kestrum::PendingReports;
using kestrum::RecordedReport;

MediaTrack* trackNumbered(std::uintptr_t number) { return reinterpret_cast<MediaTrack*>(number * 0x40); }

// Threads that report their things in rounds, without pause, until the flood is destroyed.
class Flood {
 public:
  Flood(PendingReports& table, int threadCount, int things, bool sameThings)
      : rounds_(static_cast<std::size_t>(threadCount)), reports_(static_cast<std::size_t>(threadCount)) {
    for (int thread = 0; thread < threadCount; ++thread) {
      threads_.emplace_back([this, &table, thread, things, sameThings] {
        RecordedReport report;
        report.kind = kestrum::ReportKind::fxParameter;
        report.track = trackNumbered(sameThings ? 1 : 2 + static_cast<std::uintptr_t>(thread));
        const auto index = static_cast<std::size_t>(thread);
        while (!stop_.load(std::memory_order_relaxed)) {
          for (int n = 0; n < things; ++n) {
            report.index = n;
            table.record(report);
          }
          reports_[index].fetch_add(static_cast<std::uint64_t>(things), std::memory_order_relaxed);
          rounds_[index].fetch_add(1);
        }
      });
    }
  }
  ~Flood() {
    stop_.store(true);
    for (std::thread& thread : threads_) {
      thread.join();
    }
  }
  Flood(const Flood&) = delete;
  Flood& operator=(const Flood&) = delete;

  // Returns once every thread has reported all its things in a round begun after the call.
  void awaitAFullRound() const {
    std::vector<std::uint64_t> before;
    for (const auto& rounds : rounds_) {
      before.push_back(rounds.load());
    }
    for (std::size_t thread = 0; thread < rounds_.size(); ++thread) {
      // The round under way ends first, then the whole one.
      while (rounds_[thread].load() < before[thread] + 2) {
        std::this_thread::yield();
      }
    }
  }

  std::uint64_t reportsMade() const {
    std::uint64_t made = 0;
    for (const auto& reports : reports_) {
      made += reports.load(std::memory_order_relaxed);
    }
    return made;
  }

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::atomic<std::uint64_t>> rounds_;
  std::vector<std::atomic<std::uint64_t>> reports_;
  std::vector<std::thread> threads_;
};

void BM_TakesWhileThreadsReport(benchmark::State& state) {
  kestrum::recordMainThread();
  const std::int64_t heapBefore = bench::liveHeapBytes();
  const auto table = std::make_unique<PendingReports>();
  const auto tableBytes = static_cast<double>(bench::liveHeapBytes() - heapBefore);

  Flood flood(*table, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), state.range(2) != 0);
  flood.awaitAFullRound();
  table->takeAll();
  const std::uint64_t droppedBefore = table->droppedReports();
  const std::uint64_t madeBefore = flood.reportsMade();
  const Clock::time_point start = Clock::now();
  for (auto _ : state) {
    flood.awaitAFullRound();
    benchmark::DoNotOptimize(table->takeAll().count);
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const auto dropped = static_cast<double>(table->droppedReports() - droppedBefore);
  const auto perTake = [](double count) { return benchmark::Counter(count, benchmark::Counter::kAvgIterations); };
  state.counters["dropped_per_take"] = perTake(dropped);
  state.counters["dropped_per_10s"] = dropped * 10 / seconds;
  state.counters["reports_per_take"] = perTake(static_cast<double>(flood.reportsMade() - madeBefore));
  state.counters["table_bytes"] = tableBytes;
}
BENCHMARK(BM_TakesWhileThreadsReport)
    ->ArgNames({"threads", "things", "same"})
    ->Args({1, static_cast<std::int64_t>(PendingReports::capacity), 0})
    ->Args({4, static_cast<std::int64_t>(PendingReports::capacity / 4), 0})
    ->Args({2, 4000, 1})
    ->MinTime(10)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
