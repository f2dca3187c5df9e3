#pragma once

#include <memory>

namespace kestrum {

enum class RecordingInputType { Midi = 0 };

// A track's recording input: REAPER's "I_RECINPUT" value. Only MIDI inputs are modelled; they are handed out as
// owning pointers to this base. Plain values: any thread.
class RecordingInput {
 public:
  virtual ~RecordingInput() = default;

  // A MidiRecordingInput for values above 4095, null for every other input.
  static std::unique_ptr<RecordingInput> ofRecInputIndex(int recInputIndex);

  virtual RecordingInputType type() const = 0;
  int recInputIndex() const { return recInputIndex_; }

  friend bool operator==(const RecordingInput& a, const RecordingInput& b) {
    return a.recInputIndex_ == b.recInputIndex_;
  }
  friend bool operator!=(const RecordingInput& a, const RecordingInput& b) { return !(a == b); }

 protected:
  explicit RecordingInput(int recInputIndex) : recInputIndex_(recInputIndex) {}
  RecordingInput(const RecordingInput&) = default;
  RecordingInput& operator=(const RecordingInput&) = default;

 private:
  int recInputIndex_;
};

}  // namespace kestrum
