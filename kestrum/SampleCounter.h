#pragma once

#include <cstdint>

namespace kestrum {

// The samples REAPER's audio hook has seen since the process loaded the wrapper: a process-wide atomic, so that
// the audio thread reads it without the Reaper singleton's holder. Only the audio hook advances it.
class SampleCounter {
 public:
  // Any thread.
  static std::int64_t now();
  // REAPER's audio hook, once per block.
  static void advance(int blockLength);
};

}  // namespace kestrum
