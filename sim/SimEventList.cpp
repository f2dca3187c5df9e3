/*
 * Packs events back to back in one vector of 32-bit words, addressed by byte offset. Enumeration
 * steps from one event to the next by its stored size, so adding, stepping and deleting must all
 * use storedSize. Returned event pointers lead into the vector and hold only until the list
 * changes.
 */
#include "sim/SimEventList.h"

#include <cstddef>
#include <cstring>

namespace sim {

// Short messages count as four bytes, so the declared array of the event lies fully inside the
// block. After an 8-byte header, three message bytes take 12 and six take 14, rounded up to 16.
int SimEventList::storedSize(int size) {
  const int bytes = headerBytes + (size > 4 ? size : 4);
  return (bytes + wordBytes - 1) / wordBytes * wordBytes;
}

void SimEventList::add(const std::vector<unsigned char>& bytes, int frameOffset) {
  const int size = static_cast<int>(bytes.size());
  const std::size_t start = words_.size();
  words_.resize(start + static_cast<std::size_t>(storedSize(size) / wordBytes), 0);
  auto* block = reinterpret_cast<unsigned char*>(words_.data() + start);
  const MIDI_event_t header{frameOffset, size, {0, 0, 0, 0}};
  std::memcpy(block, &header, headerBytes);
  if (size > 0) std::memcpy(block + headerBytes, bytes.data(), bytes.size());
}

void SimEventList::AddItem(MIDI_event_t* evt) {
  if (!evt || evt->size < 0) return;
  const unsigned char* bytes = eventBytes(evt);
  // The bytes are copied out before the block grows, so an event of this same list can be added.
  add(std::vector<unsigned char>(bytes, bytes + evt->size), evt->frame_offset);
}

MIDI_event_t* SimEventList::eventAt(int position) {
  if (position < 0 || position % wordBytes != 0 || position > GetSize() - headerBytes) return nullptr;
  auto* event = reinterpret_cast<MIDI_event_t*>(words_.data() + position / wordBytes);
  // A position inside an event reads a header that is none: it must still not reach past the block.
  if (event->size < 0 || event->size > GetSize() || storedSize(event->size) > GetSize() - position) return nullptr;
  return event;
}

MIDI_event_t* SimEventList::EnumItems(int* bpos) {
  if (!bpos) return nullptr;
  MIDI_event_t* event = eventAt(*bpos);
  if (event) *bpos += storedSize(event->size);
  return event;
}

void SimEventList::DeleteItem(int bpos) {
  const MIDI_event_t* event = eventAt(bpos);
  if (!event) return;
  const auto first = words_.begin() + bpos / wordBytes;
  // Later events move down, so the same position then names the next event.
  words_.erase(first, first + storedSize(event->size) / wordBytes);
}

}  // namespace sim
