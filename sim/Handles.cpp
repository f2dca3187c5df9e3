#include "sim/Handles.h"

namespace sim {

std::uintptr_t Handles::nextValue() {
  // Far from any heap address, 16-byte steps: distinct from real pointers and from each other.
  static std::uintptr_t last = 0x5EA0000000;
  static std::mutex mutex;
  std::lock_guard<std::mutex> lock(mutex);
  last += 0x10;
  return last;
}

}  // namespace sim
