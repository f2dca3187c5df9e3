#pragma once
// The audio buffers REAPER gives one plug-in instance: as many input and output channels as the track has or the
// plug-in declares, whichever is more (channels beyond the track's are scratch), every pointer valid for the block
// size told to the plug-in, in the precision told to it (64-bit when it offers double replacing). The track's audio
// is silence here; what the plug-in writes to its outputs is kept until the next block. Main thread or the audio
// thread, one at a time (the host's block runs on the calling thread).

#include "platform/vst/vst.h"

#include <vector>

namespace sim {

class VstAudioBuffers {
 public:
  // REAPER's tracks have two channels unless the user asks for more.
  static constexpr int trackChannels = 2;

  // Sizes the buffers for the plug-in's channel counts, `blockSize` frames each.
  void prepare(const AEffect& effect, int blockSize, bool doublePrecision);
  int blockSize() const { return blockSize_; }
  bool isDoublePrecision() const { return doublePrecision_; }
  // One block of `length` frames (at most the block size): inputs silenced, outputs cleared, then the plug-in's
  // replacing call of the prepared precision.
  void run(AEffect& effect, int length);
  // The largest absolute sample of the last block's output channels.
  double outputPeak() const { return peak_; }

 private:
  template <class Sample>
  struct Channels {
    std::vector<std::vector<Sample>> inputs;
    std::vector<std::vector<Sample>> outputs;
    std::vector<Sample*> inputPointers;
    std::vector<Sample*> outputPointers;

    void resize(int inputCount, int outputCount, int frames);
    // Silences the inputs, clears the outputs; gives the peak after `process` ran.
    template <class Process>
    double run(int length, Process process);
  };

  int blockSize_ = 0;
  bool doublePrecision_ = false;
  Channels<float> floats_;
  Channels<double> doubles_;
  double peak_ = 0.0;
};

}  // namespace sim
