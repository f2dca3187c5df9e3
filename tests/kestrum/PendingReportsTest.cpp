// The table that keeps reports made on other threads until the next tick: a report of what is already pending merges
// into it and becomes the newest arrival, the take gives the reports in order of arrival, and a report that finds no
// room is dropped and counted, never waited for; a thing counts once in the room of each take.
#include <gmock/gmock.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kestrum/PendingReports.h"

namespace kestrum {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

MediaTrack* fakeTrack(std::uintptr_t number) { return reinterpret_cast<MediaTrack*>(number * 0x40); }

RecordedReport madeReport(ReportKind kind, MediaTrack* track, int index = 0, std::uint32_t flags = 0, double value = 0,
                          std::uint64_t layoutCount = 0) {
  RecordedReport made;
  made.kind = kind;
  made.track = track;
  made.index = index;
  made.flags = flags;
  made.value = value;
  made.fxLayoutChangeCount = layoutCount;
  return made;
}

// "kind track index flags value layout", the track as its fakeTrack number.
std::string textOf(const RecordedReport& taken) {
  return std::to_string(static_cast<int>(taken.kind)) + " " +
         std::to_string(reinterpret_cast<std::uintptr_t>(taken.track) / 0x40) + " " + std::to_string(taken.index) +
         " " + std::to_string(taken.flags) + " " + std::to_string(taken.value) + " " +
         std::to_string(taken.fxLayoutChangeCount);
}

std::vector<std::string> takeAllAsText(PendingReports& table) {
  std::vector<std::string> taken;
  for (const RecordedReport& each : table.takeAll()) {
    taken.push_back(textOf(each));
  }
  return taken;
}

TEST(PendingReportsTest, aReportOfWhatIsPendingTakesItsPlaceAsTheNewestArrivalAndAddsItsFlags) {
  PendingReports table;
  const int tempo = static_cast<int>(ReportKind::tempoOrPlayRate);
  const int chain = static_cast<int>(ReportKind::fxChain);
  const int parameter = static_cast<int>(ReportKind::fxParameter);
  const int pan = static_cast<int>(ReportKind::pan);

  table.record(madeReport(ReportKind::fxParameter, fakeTrack(1), 0x20003, 0, 0.25, 4));
  table.record(madeReport(ReportKind::pan, fakeTrack(1)));
  table.record(madeReport(ReportKind::tempoOrPlayRate, nullptr, 0, RecordedReport::tempoChanged));
  table.record(madeReport(ReportKind::fxChain, fakeTrack(1), 0, RecordedReport::normalChainChanged));
  table.record(madeReport(ReportKind::fxParameter, fakeTrack(1), 0x20003, 0, 0.75, 5));
  table.record(madeReport(ReportKind::tempoOrPlayRate, nullptr, 0, RecordedReport::playRateChanged));
  table.record(madeReport(ReportKind::fxChain, fakeTrack(1), 0, RecordedReport::inputChainChanged));

  EXPECT_THAT(takeAllAsText(table),
              ElementsAre(std::to_string(pan) + " 1 0 0 0.000000 0",
                          std::to_string(parameter) + " 1 131075 0 0.750000 5",
                          std::to_string(tempo) + " 0 0 3 0.000000 0", std::to_string(chain) + " 1 0 3 0.000000 0"));
  EXPECT_THAT(takeAllAsText(table), IsEmpty());
}

TEST(PendingReportsTest, onlyAReportOfTheSameKindTrackAndIndexMerges) {
  const struct {
    const char* what;
    RecordedReport first;
    RecordedReport second;
    bool merges;
  } cases[] = {
      {"another track", madeReport(ReportKind::volume, fakeTrack(1)), madeReport(ReportKind::volume, fakeTrack(2)),
       false},
      {"another kind", madeReport(ReportKind::volume, fakeTrack(1)), madeReport(ReportKind::pan, fakeTrack(1)), false},
      {"another send", madeReport(ReportKind::sendPan, fakeTrack(1), 0),
       madeReport(ReportKind::sendPan, fakeTrack(1), 1), false},
      {"another chain", madeReport(ReportKind::fxParameter, fakeTrack(1), 3),
       madeReport(ReportKind::inputFxParameter, fakeTrack(1), 3), false},
      {"another FX", madeReport(ReportKind::fxParameter, fakeTrack(1), 0x10003),
       madeReport(ReportKind::fxParameter, fakeTrack(1), 3), false},
      {"another parameter", madeReport(ReportKind::fxParameter, fakeTrack(1), 3),
       madeReport(ReportKind::fxParameter, fakeTrack(1), 4), false},
      {"a window opened and closed", madeReport(ReportKind::fxOpened, fakeTrack(1), 2),
       madeReport(ReportKind::fxClosed, fakeTrack(1), 2), false},
      {"the focus on an FX and on none", madeReport(ReportKind::focusedFx, fakeTrack(1), 0),
       madeReport(ReportKind::focusedFx, nullptr, 0), false},
      {"another value and layout count", madeReport(ReportKind::fxParameter, fakeTrack(1), 3, 0, 0.5, 1),
       madeReport(ReportKind::fxParameter, fakeTrack(1), 3, 0, 0.1, 2), true},
  };
  for (const auto& c : cases) {
    PendingReports table;
    EXPECT_TRUE(table.record(c.first));
    EXPECT_TRUE(table.record(c.second));
    const std::vector<std::string> expected =
        c.merges ? std::vector<std::string>{textOf(c.second)}
                 : std::vector<std::string>{textOf(c.first), textOf(c.second)};
    EXPECT_EQ(expected, takeAllAsText(table)) << c.what;
  }
}

TEST(PendingReportsTest, theTakeGivesTheReportsInOrderOfArrivalWhereverTheyLie) {
  PendingReports table;
  std::vector<std::string> recorded;
  // Indexes far apart and out of order, so that the slots' order differs from the arrivals'.
  for (int i = 0; i < 500; ++i) {
    const RecordedReport made = madeReport(ReportKind::fxParameter, fakeTrack(1 + i % 3), (i * 7919) % 65536);
    table.record(made);
    recorded.push_back(textOf(made));
  }
  // Reported again: now the newest.
  table.record(madeReport(ReportKind::fxParameter, fakeTrack(1), 0));
  recorded.erase(recorded.begin());
  recorded.push_back(textOf(madeReport(ReportKind::fxParameter, fakeTrack(1), 0)));

  EXPECT_EQ(recorded, takeAllAsText(table));
  EXPECT_THAT(takeAllAsText(table), IsEmpty());
}

TEST(PendingReportsTest, aFullTableDropsAndCountsANewReportButStillMergesIntoAPendingOne) {
  PendingReports table;
  for (int i = 0; i < static_cast<int>(PendingReports::capacity); ++i) {
    ASSERT_TRUE(table.record(madeReport(ReportKind::fxParameter, fakeTrack(1), i))) << i;
  }
  EXPECT_FALSE(table.takeOverflow());

  EXPECT_FALSE(table.record(madeReport(ReportKind::fxParameter, fakeTrack(1), 100000)));
  EXPECT_TRUE(table.record(madeReport(ReportKind::fxParameter, fakeTrack(1), 7, 0, 0.5)));
  EXPECT_FALSE(table.record(madeReport(ReportKind::volume, fakeTrack(2))));

  EXPECT_EQ(2u, table.droppedReports());
  EXPECT_TRUE(table.takeOverflow());
  EXPECT_FALSE(table.takeOverflow());
  const PendingReports::Taken taken = table.takeAll();
  ASSERT_EQ(PendingReports::capacity, taken.count);
  EXPECT_EQ(textOf(madeReport(ReportKind::fxParameter, fakeTrack(1), 7, 0, 0.5)), textOf(taken.first[taken.count - 1]));

  // The take made room for as many again.
  for (int i = 0; i < static_cast<int>(PendingReports::capacity); ++i) {
    ASSERT_TRUE(table.record(madeReport(ReportKind::volume, fakeTrack(10 + i)))) << i;
  }
  EXPECT_FALSE(table.takeOverflow());
  EXPECT_EQ(2u, table.droppedReports());
}

// A thing reported again as a take begins: its first report is that take's, the new one the next take's, and it
// counts in neither room twice (REAPER's thread may report just as the main thread's tick begins).
struct ReportAgainAsTheTakeBegins {
  static PendingReports* table;
  static bool kept;

  static void report() { kept = table->record(madeReport(ReportKind::fxParameter, fakeTrack(1), 0, 0, 0.5)); }
};

PendingReports* ReportAgainAsTheTakeBegins::table = nullptr;
bool ReportAgainAsTheTakeBegins::kept = false;

TEST(PendingReportsTest, aThingReportedAgainAsATakeBeginsCountsOnceInTheRoomOfEachTake) {
  PendingReports table;
  for (int i = 0; i < static_cast<int>(PendingReports::capacity); ++i) {
    ASSERT_TRUE(table.record(madeReport(ReportKind::fxParameter, fakeTrack(1), i))) << i;
  }
  ReportAgainAsTheTakeBegins::table = &table;
  PendingReports::setTakeHook(&ReportAgainAsTheTakeBegins::report);
  const std::size_t taken = table.takeAll().count;
  PendingReports::setTakeHook(nullptr);
  EXPECT_EQ(PendingReports::capacity, taken);
  EXPECT_TRUE(ReportAgainAsTheTakeBegins::kept);

  // The next take's room holds every thing once more, the one reported as the take began among them.
  for (int i = 0; i < static_cast<int>(PendingReports::capacity); ++i) {
    ASSERT_TRUE(table.record(madeReport(ReportKind::fxParameter, fakeTrack(1), i))) << i;
  }
  EXPECT_EQ(PendingReports::capacity, table.takeAll().count);
  EXPECT_EQ(0u, table.droppedReports());
}

}  // namespace
}  // namespace kestrum
