#pragma once
// A MIDI event list as REAPER's audio engine fills it: events of any length (SysEx included), enumerated in order.

#include "platform/reaper/Midi.h"

#include <memory>
#include <vector>

namespace sim {

class SimEventList final : public MIDI_eventlist {
 public:
  // Audio thread (or whoever runs the audio block).
  void AddItem(MIDI_event_t* evt) override;
  MIDI_event_t* EnumItems(int* bpos) override;
  void DeleteItem(int bpos) override;
  int GetSize() override { return static_cast<int>(events_.size()); }
  void Empty() override { events_.clear(); }

  // Adds a message of any length.
  void add(const std::vector<unsigned char>& bytes, int frameOffset);

 private:
  // Each event is stored in a block big enough for its header and all its bytes.
  std::vector<std::unique_ptr<unsigned char[]>> events_;
};

}  // namespace sim
