#pragma once
// REAPER's audio engine as the system meets it: the registered audio hooks, called on the audio thread before
// and after each block, with the MIDI inputs' read buffers filled for the block. Blocks run on the caller's thread
// (deterministic tests) or on an audio thread of its own (concurrency tests).

#include "platform/reaper/Registrations.h"
#include "sim/MidiDevices.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace sim {

class AudioEngine {
 public:
  explicit AudioEngine(MidiDevices& devices) : devices_(devices) {}
  ~AudioEngine();

  // Any thread; removing waits until a running block has finished with the hook.
  bool addHook(audio_hook_register_t* hook);
  bool removeHook(audio_hook_register_t* hook);
  int hookCount() const;

  // Runs one block on the calling thread, which counts as the audio thread meanwhile.
  void runBlock(int length);
  // Runs blocks on a thread of its own, one per `period`, until stopped.
  void start(int blockLength, std::chrono::microseconds period);
  void stop();

  double sampleRate = 44100.0;
  std::int64_t blocksRun() const { return blocks_; }
  bool onAudioThread() const { return audioThread_.load() == std::this_thread::get_id(); }

 private:
  static ReaSample* silentBuffer(bool isOutput, int idx);

  MidiDevices& devices_;
  std::vector<audio_hook_register_t*> hooks_;
  std::atomic<std::int64_t> blocks_{0};
  std::atomic<std::thread::id> audioThread_{};
  std::thread thread_;
  std::atomic<bool> running_{false};
};

}  // namespace sim
