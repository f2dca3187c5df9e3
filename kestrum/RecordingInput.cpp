#include "kestrum/RecordingInput.h"

#include "kestrum/MidiRecordingInput.h"

namespace kestrum {

std::unique_ptr<RecordingInput> RecordingInput::ofRecInputIndex(int recInputIndex) {
  // Everything below 4096 is an audio input, which the system does not model.
  if (recInputIndex <= 4095) {
    return nullptr;
  }
  return std::make_unique<MidiRecordingInput>(recInputIndex);
}

}  // namespace kestrum
