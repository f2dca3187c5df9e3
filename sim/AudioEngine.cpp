#include "sim/AudioEngine.h"

#include <algorithm>

namespace sim {

namespace {
constexpr int maxBlockLength = 8192;
}

AudioEngine::~AudioEngine() {
  stop();
}

ReaSample* AudioEngine::silentBuffer(bool, int) {
  // The system reads no audio; a silent buffer answers hooks that ask anyway.
  static ReaSample silence[maxBlockLength] = {};
  return silence;
}

bool AudioEngine::addHook(audio_hook_register_t* hook) {
  std::lock_guard<std::recursive_mutex> lock(devices_.mutex());
  if (!hook || std::find(hooks_.begin(), hooks_.end(), hook) != hooks_.end()) return false;
  hook->input_nch = 2;
  hook->output_nch = 2;
  hook->GetBuffer = &AudioEngine::silentBuffer;
  hooks_.push_back(hook);
  return true;
}

bool AudioEngine::removeHook(audio_hook_register_t* hook) {
  std::lock_guard<std::recursive_mutex> lock(devices_.mutex());
  auto found = std::find(hooks_.begin(), hooks_.end(), hook);
  if (found == hooks_.end()) return false;
  hooks_.erase(found);
  return true;
}

int AudioEngine::hookCount() const {
  std::lock_guard<std::recursive_mutex> lock(devices_.mutex());
  return static_cast<int>(hooks_.size());
}

void AudioEngine::runBlock(int length) {
  length = std::max(1, std::min(length, maxBlockLength));
  std::lock_guard<std::recursive_mutex> lock(devices_.mutex());
  const std::thread::id previous = audioThread_.exchange(std::this_thread::get_id());
  devices_.beginBlock();
  const std::vector<audio_hook_register_t*> hooks = hooks_;
  // A hook removed by an earlier hook of the same block is not called any more: its record may be gone.
  auto callHooks = [&](bool isPost) {
    for (audio_hook_register_t* hook : hooks) {
      bool registered = std::find(hooks_.begin(), hooks_.end(), hook) != hooks_.end();
      if (registered && hook->OnAudioBuffer) hook->OnAudioBuffer(isPost, length, sampleRate, hook);
    }
  };
  callHooks(false);
  // FX processing of the block joins here once the simulated REAPER hosts FX.
  callHooks(true);
  devices_.endBlock();
  ++blocks_;
  audioThread_.store(previous);
}

void AudioEngine::start(int blockLength, std::chrono::microseconds period) {
  if (running_.exchange(true)) return;
  thread_ = std::thread([this, blockLength, period] {
    while (running_.load()) {
      runBlock(blockLength);
      std::this_thread::sleep_for(period);
    }
  });
}

void AudioEngine::stop() {
  if (!running_.exchange(false)) return;
  if (thread_.joinable()) thread_.join();
}

}  // namespace sim
