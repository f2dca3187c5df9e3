#pragma once
// REAPER's MIDI devices: inputs and outputs in separate id spaces, each known or not, present or not, open
// (enabled in REAPER's preferences) or not. Input 62 is the virtual MIDI keyboard: always open, fed by
// StuffMIDIMessage. Events injected by tests reach the inputs' read buffers at the start of the next audio block;
// everything sent to an output is captured.
// Guarded by one mutex: tests edit and inject on their thread while the audio block runs on another.

#include "platform/reaper/Midi.h"
#include "sim/SimEventList.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sim {

struct MidiDeviceInfo {
  std::string name;
  bool present = true;  // connected
  bool open = true;     // enabled in REAPER's preferences
};

struct SentMidiMessage {
  std::vector<unsigned char> bytes;
  int frameOffset;
};

class MidiDevices {
 public:
  static constexpr int virtualKeyboard = 62;
  static constexpr int maxInputs = 64;
  static constexpr int maxOutputs = 64;

  MidiDevices();
  ~MidiDevices();

  // Any thread.
  void setInput(int id, MidiDeviceInfo info);
  void setOutput(int id, MidiDeviceInfo info);
  void removeInput(int id);
  void removeOutput(int id);
  // Whether the virtual keyboard is listed with a name (it is open either way).
  void setVirtualKeyboardListed(bool listed);

  // Answers of GetMIDIInputName/GetMIDIOutputName: null when the id is unknown.
  const MidiDeviceInfo* input(int id) const;
  const MidiDeviceInfo* output(int id) const;

  // Queues a message for the input's read buffer of the next audio block.
  void inject(int input, std::vector<unsigned char> bytes, int frameOffset);
  // StuffMIDIMessage(0, ...): the virtual keyboard's queue, frame offset 0.
  void stuff(unsigned char status, unsigned char d1, unsigned char d2);

  // Audio thread: moves the queued messages into the read buffers of the open inputs; empties them afterwards.
  void beginBlock();
  void endBlock();
  midi_Input* openInput(int id);
  midi_Output* openOutput(int id);

  std::vector<SentMidiMessage> sent(int output) const;
  void clearSent();

  std::recursive_mutex& mutex() { return mutex_; }

 private:
  class Input;
  class Output;
  bool inputIsOpen(int id) const;

  mutable std::recursive_mutex mutex_;
  std::map<int, MidiDeviceInfo> inputs_;
  std::map<int, MidiDeviceInfo> outputs_;
  bool virtualKeyboardListed_ = true;
  std::map<int, std::vector<SentMidiMessage>> pending_;
  std::map<int, std::vector<SentMidiMessage>> sent_;
  // Owned through their own types: the device interfaces do not delete (REAPER's objects never are by plug-ins).
  std::map<int, std::unique_ptr<Input>> inputObjects_;
  std::map<int, std::unique_ptr<Output>> outputObjects_;
};

}  // namespace sim
