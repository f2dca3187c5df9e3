#pragma once
// Calls of our objects as REAPER's compiled code makes them, by slot number (sim/VtableSlot.h has the thiscall
// form): the variadic form, and on 32-bit Windows a measure of the stack a destructor slot's callee removes.

#include <cstddef>

#include "sim/VtableSlot.h"

namespace reaper_layout {

inline const void* slotFunction(void* object, std::size_t slot) {
  return (*static_cast<const void* const* const*>(object))[slot];
}

// A variadic method: on 32-bit Windows cdecl with `this` on the stack, on 64-bit `this` as the first argument.
template <class... Args>
void callVariadicSlot(void* object, std::size_t slot, const char* fmt, Args... args) {
  using Function = void (*)(void*, const char*, ...);
  reinterpret_cast<Function>(slotFunction(object, slot))(object, fmt, args...);
}

#if defined(_WIN32) && !defined(_WIN64)
// Calls a destructor slot as REAPER's compiler does (thiscall, the flags pushed) and answers how many bytes of
// arguments the callee took off the stack: REAPER's caller counts on 4. The stack is put back either way.
inline int bytesRemovedByDestructorSlot(void* object, std::size_t slot, unsigned int flags) {
  const void* function = slotFunction(object, slot);
  int before = 0;
  int after = 0;
  // The callee may change eax, ecx and edx; esi and edi keep the two stack addresses across the call.
  asm volatile(
      "movl %%esp, %[before]\n\t"
      "pushl %[flags]\n\t"
      "call *%[function]\n\t"
      "movl %%esp, %[after]\n\t"
      "movl %[before], %%esp"
      : [before] "=&S"(before), [after] "=&D"(after), "+c"(object), [function] "+a"(function), [flags] "+d"(flags)
      :
      : "memory", "cc");
  return 4 - (before - after);
}
#endif

}  // namespace reaper_layout
