#pragma once

#include <cstdint>

// Events travelling with effProcessEvents (host to plug-in, before a block) and audioMasterProcessEvents (plug-in to
// host, inside a block).

enum VstEventTypes : std::int32_t {
  kVstMidiType = 1,   // the event is a VstMidiEvent
  kVstSysExType = 6,  // a system-exclusive event; not read here
};

// The common head of every event; `type` says how to read the rest.
struct VstEvent {
  std::int32_t type;
  std::int32_t byteSize;     // size of the event behind the first two fields
  std::int32_t deltaFrames;  // frame offset inside the current block
  std::int32_t flags;
  char data[16];
};

// A short MIDI message of up to three bytes.
struct VstMidiEvent {
  std::int32_t type;         // kVstMidiType
  std::int32_t byteSize;     // sizeof(VstMidiEvent) - 2 * sizeof(std::int32_t)
  std::int32_t deltaFrames;  // frame offset inside the current block
  std::int32_t flags;
  std::int32_t noteLength;   // 0: unknown
  std::int32_t noteOffset;
  char midiData[4];          // status, data 1, data 2, zero
  char detune;
  char noteOffVelocity;
  char reserved1;
  char reserved2;
};

// A list of events. The list is variable-sized: `events` really holds `numEvents` pointers, so the sender allocates
// room for more than two, and readers go through vstEventAt() rather than indexing the declared array.
struct VstEvents {
  std::int32_t numEvents;
  std::intptr_t reserved;
  VstEvent* events[2];
};

// The i-th event of a list (0 <= i < numEvents); the pointer arithmetic runs over the sender's real allocation.
inline VstEvent* vstEventAt(const VstEvents& list, int i) {
  VstEvent* const* first = list.events;
  return first[i];
}
