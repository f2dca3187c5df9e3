// The simulated REAPER's MIDI event list, used through REAPER's interface: one block of events, addressed by byte
// position, whose size is counted in bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/SimEventList.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Every event from byte position 0 on: its bytes and the position it started at.
std::vector<std::pair<int, Bytes>> enumerate(MIDI_eventlist& list) {
  std::vector<std::pair<int, Bytes>> events;
  int position = 0;
  for (int start = position; MIDI_event_t* event = list.EnumItems(&position); start = position) {
    events.emplace_back(start, Bytes(sim::eventBytes(event), sim::eventBytes(event) + event->size));
  }
  return events;
}

TEST(EventListTest, EventsOfAnyLengthComeBackInOrderAndTheSizeCountsTheirBytes) {
  sim::SimEventList events;
  MIDI_eventlist& list = events;
  EXPECT_EQ(list.GetSize(), 0);
  events.add({0xF8}, 512);
  events.add({0xF0, 1, 2, 3, 4, 5, 0xF7}, 0);
  MIDI_event_t noteOn{64, 3, {0x90, 60, 100, 0}};
  list.AddItem(&noteOn);

  const auto all = enumerate(list);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].second, (Bytes{0xF8}));
  EXPECT_EQ(all[1].second, (Bytes{0xF0, 1, 2, 3, 4, 5, 0xF7}));
  EXPECT_EQ(all[2].second, (Bytes{0x90, 60, 100}));
  // Each event takes its header and at least four message bytes; the SysEx message takes eight.
  EXPECT_EQ(all[1].first, 12);
  EXPECT_EQ(all[2].first, 12 + 16);
  EXPECT_EQ(list.GetSize(), 12 + 16 + 12);
  int position = all[2].first;
  EXPECT_EQ(list.EnumItems(&position)->frame_offset, 64);

  list.Empty();
  EXPECT_EQ(list.GetSize(), 0);
  EXPECT_TRUE(enumerate(list).empty());
}

TEST(EventListTest, DeletingByPositionRemovesThatEventOnly) {
  sim::SimEventList events;
  MIDI_eventlist& list = events;
  events.add({0xB0, 7, 1}, 0);
  events.add({0xF0, 1, 2, 3, 4, 5, 0xF7}, 0);
  events.add({0xB0, 7, 3}, 0);
  const int sysEx = enumerate(list)[1].first;

  list.DeleteItem(sysEx);

  const auto rest = enumerate(list);
  ASSERT_EQ(rest.size(), 2u);
  EXPECT_EQ(rest[0].second, (Bytes{0xB0, 7, 1}));
  EXPECT_EQ(rest[1].second, (Bytes{0xB0, 7, 3}));
  EXPECT_EQ(list.GetSize(), 24);
}

// Positions outside the block, between words, or inside the SysEx message (whose bytes read as no event that fits
// the block) read nothing and delete nothing.
TEST(EventListTest, PositionsWhereNoEventStartsAreRefused) {
  sim::SimEventList events;
  MIDI_eventlist& list = events;
  events.add({0xF0, 1, 2, 3, 4, 5, 0xF7}, 0);
  events.add({0xB0, 7, 1}, 0);
  for (int position : {-4, 2, 4, 8, 28, 40, 1 << 30, 0x7FFFFFFC}) {
    SCOPED_TRACE(position);
    int moved = position;
    EXPECT_EQ(list.EnumItems(&moved), nullptr);
    EXPECT_EQ(moved, position);
    list.DeleteItem(position);
    EXPECT_EQ(list.GetSize(), 28);
  }
  EXPECT_EQ(list.EnumItems(nullptr), nullptr);
}

}  // namespace
