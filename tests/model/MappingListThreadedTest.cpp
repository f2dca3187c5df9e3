#include <atomic>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "tessaron/model/MappingList.h"
#include "tests/model/MappingFixture.h"
#include "tests/support/threads/WaitUntil.h"

namespace tessaron {
namespace {

class MappingListThreadedTest : public MappingFixture {};

// The MIDI side walks the list while the editor changes it on the main thread.
TEST_F(MappingListThreadedTest, aWalkOnTheMidiThreadNeverSeesAChangeHalfDone) {
  MappingList list(owner);
  std::atomic<bool> stop{false};
  std::atomic<long> emptyHandles{0};
  std::atomic<long> walks{0};
  std::thread midiThread([&] {
    while (!stop) {
      list.forEachMapping([&](const std::shared_ptr<Mapping>& mapping) {
        if (!mapping) {
          emptyHandles++;
        }
      });
      walks++;
      std::this_thread::yield();
    }
  });
  // Changes start once the MIDI side walks, and go on until it has been seen walking during many of them: on a
  // busy machine they could all be done before its thread runs, or while it waits for the processor.
  if (!tessaron_test::waitUntil([&] { return walks.load() > 0; })) {
    stop = true;
    midiThread.join();
    FAIL() << "the MIDI side never walked the list";
  }
  tessaron_test::RaceRounds race(50, 50);
  while (race.goOn()) {
    const long walksBefore = walks.load();
    const std::shared_ptr<Mapping> mapping = list.addMapping();
    list.duplicateMapping(mapping);
    list.moveMapping(mapping, false);
    list.removeMapping(mapping);
    race.roundEnded(walks.load() != walksBefore);
  }
  stop = true;
  midiThread.join();
  EXPECT_TRUE(race.ranItsCourse()) << "the MIDI side did not walk while the list changed: " << race.summary();
  EXPECT_EQ(emptyHandles, 0);
  // Each round leaves one mapping more: the duplicate.
  EXPECT_EQ(list.size(), static_cast<std::size_t>(race.rounds()));
}

}  // namespace
}  // namespace tessaron
