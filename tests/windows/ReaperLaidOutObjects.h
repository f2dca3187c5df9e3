#pragma once
// REAPER's MIDI devices, event list and project-state context as REAPER's compiler lays them out, built by hand: the
// address of a table of function pointers first, the table in REAPER's slot order (tests/windows/ReaperSlots.h),
// every function taking the object as REAPER's methods take `this` (thiscall on 32-bit Windows; the variadic AddLine
// cdecl, `this` on the stack) with the slot's own parameters, and recording that it was called. Handed to the
// plug-in as the interface pointers REAPER hands out, they show which of REAPER's methods the plug-in's calls reach,
// whatever our headers say.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/reaper/Midi.h"
#include "platform/reaper/Registrations.h"
#include "sim/VtableSlot.h"
#include "tests/windows/ReaperSlots.h"

namespace reaper_layout {

// The slots called, in order. Fixed capacity, as the audio thread calls some of them.
class SlotCalls {
 public:
  void record(std::size_t slot) {
    if (count_ < slots_.size()) slots_[count_++] = slot;
  }
  // The slots called since the last time, and forgets them.
  std::vector<std::size_t> take() {
    std::vector<std::size_t> taken(slots_.begin(), slots_.begin() + static_cast<std::ptrdiff_t>(count_));
    count_ = 0;
    return taken;
  }

 private:
  std::array<std::size_t, 256> slots_{};
  std::size_t count_ = 0;
};

// The event list of an input device: three-byte messages, handed out in order.
struct ReaperEventList {
  ReaperEventList();
  MIDI_eventlist* asInterface() { return reinterpret_cast<MIDI_eventlist*>(this); }

  const void* const* vtable;
  SlotCalls calls;
  std::vector<MIDI_event_t> events;
};

struct ReaperMidiInput {
  ReaperMidiInput();
  midi_Input* asInterface() { return reinterpret_cast<midi_Input*>(this); }

  const void* const* vtable;
  SlotCalls calls;
  ReaperEventList readBuffer;
};

// One call of Send: status, two data bytes, frame offset.
using SentBytes = std::array<int, 4>;

struct ReaperMidiOutput {
  ReaperMidiOutput();
  midi_Output* asInterface() { return reinterpret_cast<midi_Output*>(this); }

  const void* const* vtable;
  SlotCalls calls;
  std::array<SentBytes, 64> sent{};
  std::size_t sentCount = 0;
};

struct ReaperProjectState {
  ReaperProjectState();
  ProjectStateContext* asInterface() { return reinterpret_cast<ProjectStateContext*>(this); }

  const void* const* vtable;
  SlotCalls calls;
  // AddLine's lines, when given as "%s" and the line.
  std::vector<std::string> lines;
};

}  // namespace reaper_layout
