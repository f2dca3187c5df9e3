#pragma once
// MIDI as REAPER's audio engine exposes it: events, event lists, and the input and output devices that
// GetMidiInput/GetMidiOutput hand out on the audio thread.

#include "platform/reaper/DestructorSlot.h"

// One MIDI message. `size` is the number of message bytes; a SysEx message continues past midi_message[3].
struct MIDI_event_t {
  int frame_offset;
  int size;
  unsigned char midi_message[4];
};

class MIDI_eventlist {
  REAPER_INTERFACE_DESTRUCTOR(MIDI_eventlist)
  virtual void AddItem(MIDI_event_t* evt) = 0;
  // Returns the event at *bpos and advances *bpos; null after the last one. Start with *bpos = 0.
  virtual MIDI_event_t* EnumItems(int* bpos) = 0;
  virtual void DeleteItem(int bpos) = 0;
  virtual int GetSize() = 0;
  virtual void Empty() = 0;
};

class midi_Input {
  REAPER_INTERFACE_DESTRUCTOR(midi_Input)
  // This audio block's events; frame offsets in 1/1024000 second from the block start.
  virtual MIDI_eventlist* GetReadBuf() = 0;
};

class midi_Output {
  REAPER_INTERFACE_DESTRUCTOR(midi_Output)
  virtual void Send(unsigned char status, unsigned char d1, unsigned char d2, int frame_offset) = 0;
  virtual void SendMsg(MIDI_event_t* msg, int frame_offset) = 0;
};
