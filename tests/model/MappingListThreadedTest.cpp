#include <atomic>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "tessaron/model/MappingList.h"
#include "tests/model/MappingFixture.h"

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
  // Changes start once the MIDI side walks: on a busy machine they could all be done before its thread runs.
  while (walks == 0) {
    std::this_thread::yield();
  }
  for (int i = 0; i < 50; ++i) {
    const std::shared_ptr<Mapping> mapping = list.addMapping();
    list.duplicateMapping(mapping);
    list.moveMapping(mapping, false);
    list.removeMapping(mapping);
  }
  stop = true;
  midiThread.join();
  EXPECT_EQ(emptyHandles, 0);
  EXPECT_EQ(list.size(), 50u);
  EXPECT_GT(walks, 0);
}

}  // namespace
}  // namespace tessaron
