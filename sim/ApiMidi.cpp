// MIDI devices and the virtual keyboard queue.
#include "sim/Api.h"
#include "sim/ApiSupport.h"

namespace sim {

namespace {
bool deviceName(const MidiDeviceInfo* device, char* nameout, int nameout_sz) {
  if (!device) return false;  // unknown id: the buffer stays as it is
  copyText(device->name, nameout, nameout_sz);
  return device->present;
}
}  // namespace

int GetMaxMidiInputs() {
  apiCall("GetMaxMidiInputs");
  return MidiDevices::maxInputs;
}

int GetMaxMidiOutputs() {
  apiCall("GetMaxMidiOutputs");
  return MidiDevices::maxOutputs;
}

bool GetMIDIInputName(int dev, char* nameout, int nameout_sz) {
  Host& host = apiCall("GetMIDIInputName", dev, nameout, nameout_sz);
  return deviceName(host.midi().input(dev), nameout, nameout_sz);
}

bool GetMIDIOutputName(int dev, char* nameout, int nameout_sz) {
  Host& host = apiCall("GetMIDIOutputName", dev, nameout, nameout_sz);
  return deviceName(host.midi().output(dev), nameout, nameout_sz);
}

midi_Input* GetMidiInput(int idx) {
  // Not logged: the audio hook asks for every device in every audio block.
  return Host::instance().midi().openInput(idx);
}

midi_Output* GetMidiOutput(int idx) {
  return apiCall("GetMidiOutput", idx).midi().openOutput(idx);
}

void StuffMIDIMessage(int mode, int msg1, int msg2, int msg3) {
  Host& host = apiCall("StuffMIDIMessage", mode, msg1, msg2, msg3);
  if (mode != 0) {
    host.log().misuse("StuffMIDIMessage", "only mode 0 (virtual keyboard queue) is modelled");
    return;
  }
  host.midi().stuff(static_cast<unsigned char>(msg1), static_cast<unsigned char>(msg2),
                    static_cast<unsigned char>(msg3));
}

}  // namespace sim
