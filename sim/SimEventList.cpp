#include "sim/SimEventList.h"

#include <algorithm>
#include <cstring>

namespace sim {

void SimEventList::add(const std::vector<unsigned char>& bytes, int frameOffset) {
  const size_t extra = bytes.size() > 4 ? bytes.size() - 4 : 0;
  auto block = std::make_unique<unsigned char[]>(sizeof(MIDI_event_t) + extra);
  MIDI_event_t header{frameOffset, static_cast<int>(bytes.size()), {0, 0, 0, 0}};
  std::memcpy(block.get(), &header, sizeof header);
  std::memcpy(block.get() + offsetof(MIDI_event_t, midi_message), bytes.data(), bytes.size());
  events_.push_back(std::move(block));
}

void SimEventList::AddItem(MIDI_event_t* evt) {
  if (!evt || evt->size < 0) return;
  add(std::vector<unsigned char>(evt->midi_message, evt->midi_message + evt->size), evt->frame_offset);
}

MIDI_event_t* SimEventList::EnumItems(int* bpos) {
  if (!bpos || *bpos < 0 || *bpos >= GetSize()) return nullptr;
  return reinterpret_cast<MIDI_event_t*>(events_[(*bpos)++].get());
}

void SimEventList::DeleteItem(int bpos) {
  if (bpos >= 0 && bpos < GetSize()) events_.erase(events_.begin() + bpos);
}

}  // namespace sim
