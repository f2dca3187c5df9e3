#pragma once
// Opaque handles for REAPER's objects (projects, tracks, envelopes). A handle is a number dressed as a pointer:
// nobody dereferences it, and a handle is never handed out twice in a process, so a pointer to a deleted track or
// a closed project stays recognisably dead.

#include <cstdint>
#include <mutex>

namespace sim {

class Handles {
 public:
  // Main thread.
  template <class T>
  static T* next() {
    return reinterpret_cast<T*>(nextValue());
  }

 private:
  static std::uintptr_t nextValue();
};

}  // namespace sim
