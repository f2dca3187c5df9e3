#pragma once
// C++ interfaces that cross between REAPER and a plug-in through their vtables (the control surface, the MIDI
// devices and event lists, the project-state writer) must lay their slots out as REAPER's compiler does. That
// compiler gives a virtual destructor one slot; g++ (mingw's included) gives it two, the complete and the deleting
// destructor, which would move every later method one slot away from where REAPER calls it.
//
// So on Windows such an interface declares, in its destructor's place, one placeholder virtual function (one slot,
// as REAPER's compiler has it) and a protected non-virtual destructor: neither side ever deletes the other's objects
// through the interface, and an owner deletes its own through their own type. Elsewhere the interface keeps its
// virtual destructor.
#ifdef _WIN32
#define REAPER_INTERFACE_DESTRUCTOR(Interface) \
 public:                                       \
  virtual void destructorSlot() {}             \
                                               \
 protected:                                    \
  ~Interface() = default;                      \
                                               \
 public:
#else
#define REAPER_INTERFACE_DESTRUCTOR(Interface) \
 public:                                       \
  virtual ~Interface() {}
#endif
