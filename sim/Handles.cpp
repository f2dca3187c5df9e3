#include "sim/Handles.h"

namespace sim {

std::uintptr_t Handles::nextValue() {
  // Far from any heap address, 16-byte steps: distinct from real pointers and from each other. In a 32-bit process
  // the upper half of the address space is the system's, unless a program asks for more.
  constexpr bool wide = sizeof(std::uintptr_t) == 8;
  static std::uintptr_t last = static_cast<std::uintptr_t>(wide ? 0x5EA0000000ull : 0xD0000000ull);
  static std::mutex mutex;
  std::lock_guard<std::mutex> lock(mutex);
  last += 0x10;
  return last;
}

}  // namespace sim
