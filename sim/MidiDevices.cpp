/*
 * Models MIDI traffic around audio blocks. Injected messages wait in a queue until beginBlock()
 * moves them into the read buffers of open inputs, and endBlock() empties those buffers; messages
 * sent to outputs are recorded for later reading. One mutex guards the maps, and it is recursive
 * because beginBlock() calls openInput() while holding it.
 */
#include "sim/MidiDevices.h"

namespace sim {

// The simulated engine fills and empties the read buffer itself around each audio block, so the device's own
// buffer handling and timing do nothing.
class MidiDevices::Input final : public midi_Input {
 public:
  void start() override {}
  void stop() override {}
  void SwapBufs(unsigned int) override {}
  void RunPreNoteTracking(int) override {}
  // The same list is returned for every block; only its contents change between beginBlock() and
  // endBlock().
  MIDI_eventlist* GetReadBuf() override { return &buffer; }
  void SwapBufsPrecise(unsigned int, double) override {}
  // REAPER owns its devices; nothing a plug-in calls destroys one.
  void Destroy() override {}
  SimEventList buffer;
};

class MidiDevices::Output final : public midi_Output {
 public:
  Output(MidiDevices& devices, int id) : devices_(devices), id_(id) {}
  // Messages go out when sent: a block of timed sends has nothing to add.
  void BeginBlock() override {}
  void EndBlock(int, double, double) override {}
  // REAPER owns its devices; nothing a plug-in calls destroys one.
  void Destroy() override {}
  void Send(unsigned char status, unsigned char d1, unsigned char d2, int frame_offset) override {
    // Three bytes are recorded whatever the status, even for message types that MIDI defines as
    // shorter. SendMsg() keeps the event's own size.
    record({status, d1, d2}, frame_offset);
  }
  void SendMsg(MIDI_event_t* msg, int frame_offset) override {
    if (msg && msg->size > 0) record({eventBytes(msg), eventBytes(msg) + msg->size}, frame_offset);
  }

 private:
  void record(std::vector<unsigned char> bytes, int frameOffset) {
    // Takes the owner's lock, since sends may come from the audio thread while another thread
    // reads the record.
    std::lock_guard<std::recursive_mutex> lock(devices_.mutex_);
    devices_.sent_[id_].push_back(SentMidiMessage{std::move(bytes), frameOffset});
  }
  MidiDevices& devices_;
  int id_;
};

MidiDevices::MidiDevices() {
  inputs_[virtualKeyboard] = MidiDeviceInfo{"Virtual MIDI keyboard", true, true};
}

MidiDevices::~MidiDevices() = default;

void MidiDevices::setInput(int id, MidiDeviceInfo info) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  inputs_[id] = std::move(info);
}

void MidiDevices::setOutput(int id, MidiDeviceInfo info) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  outputs_[id] = std::move(info);
}

void MidiDevices::removeInput(int id) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // The device object stays, so a pointer from openInput() remains valid and is reused if the id
  // returns.
  inputs_.erase(id);
}

void MidiDevices::removeOutput(int id) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  outputs_.erase(id);
}

void MidiDevices::setVirtualKeyboardListed(bool listed) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  virtualKeyboardListed_ = listed;
}

// The pointer leads into the map and outlives the lock: it is good until the id is removed. Hold
// mutex() while reading if another thread may edit the devices.
const MidiDeviceInfo* MidiDevices::input(int id) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (id == virtualKeyboard && !virtualKeyboardListed_) return nullptr;
  auto found = inputs_.find(id);
  return found == inputs_.end() ? nullptr : &found->second;
}

const MidiDeviceInfo* MidiDevices::output(int id) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto found = outputs_.find(id);
  return found == outputs_.end() ? nullptr : &found->second;
}

// Any id is accepted; whether the device is open is decided at the next block, not here.
void MidiDevices::inject(int input, std::vector<unsigned char> bytes, int frameOffset) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  pending_[input].push_back(SentMidiMessage{std::move(bytes), frameOffset});
}

void MidiDevices::stuff(unsigned char status, unsigned char d1, unsigned char d2) {
  inject(virtualKeyboard, {status, d1, d2}, 0);
}

// Takes no lock, so callers must hold it. The virtual keyboard is tested first and counts as open
// whatever its entry says.
bool MidiDevices::inputIsOpen(int id) const {
  if (id == virtualKeyboard) return true;
  auto found = inputs_.find(id);
  return found != inputs_.end() && found->second.open && found->second.present;
}

void MidiDevices::beginBlock() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (auto& [id, messages] : pending_) {
    if (!inputIsOpen(id)) continue;  // a closed device's messages never reach REAPER
    // Not null, because the device was found open under the same lock. The cast holds since
    // inputObjects_ contains only Input objects.
    auto* device = static_cast<Input*>(openInput(id));
    for (const SentMidiMessage& m : messages) device->buffer.add(m.bytes, m.frameOffset);
  }
  // Messages for closed inputs are dropped too, so opening a device later does not replay them.
  pending_.clear();
}

void MidiDevices::endBlock() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Covers inputs closed since the block began as well.
  for (auto& [id, device] : inputObjects_) device->buffer.Empty();
}

midi_Input* MidiDevices::openInput(int id) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!inputIsOpen(id)) return nullptr;
  // Created on first opening; later calls for the same id return the same object.
  auto& device = inputObjects_[id];
  if (!device) device = std::make_unique<Input>();
  return device.get();
}

midi_Output* MidiDevices::openOutput(int id) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto found = outputs_.find(id);
  if (found == outputs_.end() || !found->second.open || !found->second.present) return nullptr;
  auto& device = outputObjects_[id];
  if (!device) device = std::make_unique<Output>(*this, id);
  return device.get();
}

// Returns a copy, so the caller can read it without the lock while sending goes on.
std::vector<SentMidiMessage> MidiDevices::sent(int output) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto found = sent_.find(output);
  return found == sent_.end() ? std::vector<SentMidiMessage>{} : found->second;
}

void MidiDevices::clearSent() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  sent_.clear();
}

}  // namespace sim
