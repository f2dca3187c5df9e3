#pragma once
// C++ interfaces that cross between REAPER and a plug-in through their vtables (the control surface, the MIDI
// devices and event lists, the project-state context) must lay their slots out as REAPER's compiler does, with the
// destructor's slot where REAPER declares its virtual destructor (first in most interfaces, last in the event list).
// On Windows that compiler gives a virtual destructor one slot, the scalar deleting destructor, which takes one
// hidden `unsigned int` flags argument (on 32-bit Windows a thiscall: the callee removes it from the stack); g++
// (mingw's included) gives a virtual destructor two slots, the complete and the deleting destructor, which would move
// every later method one slot away from where REAPER calls it.
//
// So on Windows such an interface declares, in its destructor's place, one placeholder virtual function of that
// slot's signature and a protected non-virtual destructor: neither side ever deletes the other's objects through the
// interface, and an owner deletes its own through their own type. The placeholder deletes nothing. Elsewhere REAPER
// is built by g++ as well, and the interface keeps its virtual destructor in the same place.
#ifdef _WIN32
#define REAPER_INTERFACE_DESTRUCTOR(Interface)         \
 public:                                               \
  virtual void destructorSlot(unsigned int /*flags*/) {} \
                                                       \
 protected:                                            \
  ~Interface() = default;                              \
                                                       \
 public:
#else
#define REAPER_INTERFACE_DESTRUCTOR(Interface) \
 public:                                       \
  virtual ~Interface() {}
#endif
