#pragma once
// MIDI as REAPER's audio engine exposes it: events, event lists, and the input and output devices that
// GetMidiInput/GetMidiOutput hand out on the audio thread. Each interface lists all of REAPER's methods in REAPER's
// order, the destructor included: REAPER's objects are called through the slots of REAPER's compiler, and a method
// missing or out of place would send a call to another one.

#include "platform/reaper/DestructorSlot.h"

// One MIDI message. `size` is the number of message bytes; a SysEx message continues past midi_message[3].
struct MIDI_event_t {
  int frame_offset;
  int size;
  unsigned char midi_message[4];
};
static_assert(sizeof(MIDI_event_t) == 12, "REAPER's MIDI event is 12 bytes on every platform");

class MIDI_eventlist {
 public:
  virtual void AddItem(MIDI_event_t* evt) = 0;
  // Returns the event at byte position *bpos and moves *bpos past it; null after the last one. Start with *bpos = 0.
  virtual MIDI_event_t* EnumItems(int* bpos) = 0;
  // Removes the event at byte position bpos (as EnumItems was given it).
  virtual void DeleteItem(int bpos) = 0;
  // The size of the list's block of events in bytes.
  virtual int GetSize() = 0;
  virtual void Empty() = 0;

  // REAPER declares the event list's destructor last.
  REAPER_INTERFACE_DESTRUCTOR(MIDI_eventlist)
};

class midi_Input {
  REAPER_INTERFACE_DESTRUCTOR(midi_Input)
  virtual void start() = 0;
  virtual void stop() = 0;
  virtual void SwapBufs(unsigned int timestamp) = 0;
  virtual void RunPreNoteTracking(int isAccum) = 0;
  // This audio block's events; frame offsets in 1/1024000 second from the block start.
  virtual MIDI_eventlist* GetReadBuf() = 0;
  virtual void SwapBufsPrecise(unsigned int coarseTimestamp, double preciseTimestamp) = 0;
  virtual void Destroy() = 0;
};

class midi_Output {
  REAPER_INTERFACE_DESTRUCTOR(midi_Output)
  // Bracket a block of timed sends; a device that sends at once does nothing in them.
  virtual void BeginBlock() = 0;
  virtual void EndBlock(int length, double srate, double curtempo) = 0;
  // A message of any length (SysEx included).
  virtual void SendMsg(MIDI_event_t* msg, int frame_offset) = 0;
  virtual void Send(unsigned char status, unsigned char d1, unsigned char d2, int frame_offset) = 0;
  virtual void Destroy() = 0;
};
