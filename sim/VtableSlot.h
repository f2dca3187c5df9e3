#pragma once
// Calls a virtual function of an object by its slot number in the object's vtable, as a host built by another
// compiler does: it knows the slots from the interface's declaration, not from our compiler's layout.

#include <cstddef>

namespace sim {

// Member functions take `this` as a first argument: on 32-bit Windows in a register (thiscall), elsewhere as the
// first ordinary argument.
#if defined(_WIN32) && !defined(_WIN64)
#define TESSARON_THISCALL __attribute__((thiscall))
#else
#define TESSARON_THISCALL
#endif

template <class Result, class... Args>
Result callVtableSlot(void* object, std::size_t slot, Args... args) {
  using Function = Result(TESSARON_THISCALL*)(void*, Args...);
  void* const* vtable = *static_cast<void* const* const*>(object);
  return reinterpret_cast<Function>(vtable[slot])(object, args...);
}

}  // namespace sim
