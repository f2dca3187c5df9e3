/*
 * Holds the channel memory for one plug-in instance and calls its replacing function on silent
 * input. prepare must come before run: it picks the precision and sizes the one set of buffers
 * that run then uses. The peak is measured inside the block call and kept for later queries.
 */
#include "sim/VstAudioBuffers.h"

#include <algorithm>
#include <cmath>

namespace sim {

template <class Sample>
void VstAudioBuffers::Channels<Sample>::resize(int inputCount, int outputCount, int frames) {
  inputs.assign(static_cast<size_t>(inputCount), std::vector<Sample>(static_cast<size_t>(frames)));
  outputs.assign(static_cast<size_t>(outputCount), std::vector<Sample>(static_cast<size_t>(frames)));
  inputPointers.clear();
  outputPointers.clear();
  // Pointers are taken once both lists have their final size; resizing a channel afterwards would
  // leave them dangling.
  for (auto& channel : inputs) inputPointers.push_back(channel.data());
  for (auto& channel : outputs) outputPointers.push_back(channel.data());
}

template <class Sample>
template <class Process>
double VstAudioBuffers::Channels<Sample>::run(int length, Process process) {
  // Frames past length keep older samples, so the peak scan below stops at length too.
  for (auto& channel : inputs) std::fill(channel.begin(), channel.begin() + length, Sample(0));
  for (auto& channel : outputs) std::fill(channel.begin(), channel.begin() + length, Sample(0));
  process(inputPointers.data(), outputPointers.data());
  double peak = 0.0;
  for (const auto& channel : outputs) {
    for (int i = 0; i < length; ++i) {
      peak = std::max(peak, std::fabs(static_cast<double>(channel[static_cast<size_t>(i)])));
    }
  }
  return peak;
}

void VstAudioBuffers::prepare(const AEffect& effect, int blockSize, bool doublePrecision) {
  blockSize_ = blockSize;
  doublePrecision_ = doublePrecision;
  // A plug-in declaring one input still gets max(2, 1) = 2 channels.
  const int inputCount = std::max(trackChannels, effect.numInputs);
  const int outputCount = std::max(trackChannels, effect.numOutputs);
  if (doublePrecision) {
    doubles_.resize(inputCount, outputCount, blockSize);
    floats_.resize(0, 0, 0);
  } else {
    floats_.resize(inputCount, outputCount, blockSize);
    doubles_.resize(0, 0, 0);
  }
}

void VstAudioBuffers::run(AEffect& effect, int length) {
  // The clamp keeps every access within the prepared frames: 600 asked of 512 runs 512.
  length = std::min(std::max(length, 0), blockSize_);
  if (doublePrecision_) {
    peak_ = doubles_.run(length, [&](double** inputs, double** outputs) {
      effect.processDoubleReplacing(&effect, inputs, outputs, length);
    });
  } else if (effect.processReplacing) {
    peak_ = floats_.run(length, [&](float** inputs, float** outputs) {
      effect.processReplacing(&effect, inputs, outputs, length);
    });
  }
}

}  // namespace sim
