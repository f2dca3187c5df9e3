#pragma once
// A MIDI event list as REAPER's audio engine fills it: one block of events of any length (SysEx included), each
// stored as its header and its bytes, enumerated in order by byte position.

#include "platform/reaper/Midi.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim {

// The bytes of an event, as many as its size says: a SysEx message continues past the declared four, so they are
// reached from the event's address rather than through the four-byte array.
inline const unsigned char* eventBytes(const MIDI_event_t* event) {
  return reinterpret_cast<const unsigned char*>(event) + offsetof(MIDI_event_t, midi_message);
}

class SimEventList final : public MIDI_eventlist {
 public:
  // Audio thread (or whoever runs the audio block).
  void AddItem(MIDI_event_t* evt) override;
  MIDI_event_t* EnumItems(int* bpos) override;
  void DeleteItem(int bpos) override;
  int GetSize() override { return static_cast<int>(words_.size()) * wordBytes; }
  void Empty() override { words_.clear(); }

  // Adds a message of any length.
  void add(const std::vector<unsigned char>& bytes, int frameOffset);

 private:
  static constexpr int wordBytes = static_cast<int>(sizeof(std::uint32_t));
  static constexpr int headerBytes = static_cast<int>(offsetof(MIDI_event_t, midi_message));

  // The event starting at byte position `position`, or null when no whole event starts there.
  MIDI_event_t* eventAt(int position);
  // The bytes an event of `size` message bytes takes in the block: its header and bytes, in whole words.
  static int storedSize(int size);

  // Words, so that every event's header is aligned as its int fields need.
  std::vector<std::uint32_t> words_;
};

}  // namespace sim
