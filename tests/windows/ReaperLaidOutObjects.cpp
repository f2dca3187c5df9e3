/*
 * Fills the hand-built tables of function pointers and holds the few functions behind them that do
 * real work. Each constructor makes its table once, on first use, and points the object's vtable
 * at it; a call by slot number then lands in a free function that takes the object as self. These
 * functions record their slot before anything else, so a call shows up even when its arguments are
 * refused. The remaining slots go to recordCall.
 */
#include "tests/windows/ReaperLaidOutObjects.h"

#include <cstdarg>
#include <cstring>

namespace reaper_layout {

namespace {

// A slot whose work the tests do not need: it records the call and answers a zero of its result type.
template <class Object, std::size_t Slot, class Result, class... Args>
Result TESSARON_THISCALL recordCall(Object* self, Args...) {
  // Args must match the slot's parameters though none is read: with thiscall on 32-bit Windows the
  // callee takes them off the stack, so a wrong list would leave the caller's stack pointer off.
  self->calls.record(Slot);
  return Result();
}

template <class Function>
const void* entry(Function function) {
  return reinterpret_cast<const void*>(function);
}

MIDI_event_t* TESSARON_THISCALL enumItems(ReaperEventList* self, int* bpos) {
  self->calls.record(reaper_slots::event_list::EnumItems);
  // bpos is a byte offset, not an index: with two 12-byte events it goes 0, 12, 24, and the third
  // call finds index 2 past the end, returns null and leaves the offset there.
  const std::size_t index = static_cast<std::size_t>(*bpos) / sizeof(MIDI_event_t);
  if (*bpos < 0 || index >= self->events.size()) return nullptr;
  *bpos += static_cast<int>(sizeof(MIDI_event_t));
  return &self->events[index];
}

MIDI_eventlist* TESSARON_THISCALL getReadBuf(ReaperMidiInput* self) {
  self->calls.record(reaper_slots::midi_input::GetReadBuf);
  return self->readBuffer.asInterface();
}

void TESSARON_THISCALL send(ReaperMidiOutput* self, unsigned char status, unsigned char d1, unsigned char d2,
                            int frameOffset) {
  self->calls.record(reaper_slots::midi_output::Send);
  // A send past the array's 64 places is dropped here, though calls still records it while it has
  // room.
  if (self->sentCount < self->sent.size()) self->sent[self->sentCount++] = {status, d1, d2, frameOffset};
}

// Variadic: the caller passes `this` on the stack (cdecl) on 32-bit Windows, as the first argument on 64-bit.
void addLine(ReaperProjectState* self, const char* fmt, ...) {
  self->calls.record(reaper_slots::project_state::AddLine);
  // Only a plain "%s" format is taken, as exactly one string argument is read; a call with another
  // format is recorded but adds no line.
  if (fmt == nullptr || std::strcmp(fmt, "%s") != 0) return;
  std::va_list arguments;
  va_start(arguments, fmt);
  self->lines.emplace_back(va_arg(arguments, const char*));
  va_end(arguments);
}

int TESSARON_THISCALL getLine(ReaperProjectState* self, char* buf, int buflen) {
  self->calls.record(reaper_slots::project_state::GetLine);
  // Answers an empty line and -1, so a reader finds no saved lines.
  if (buf != nullptr && buflen > 0) buf[0] = 0;
  return -1;
}

// A vtable: one function per slot, in slot order.
template <std::size_t Count>
struct Table {
  std::array<const void*, Count> slots{};
};

}  // namespace

ReaperEventList::ReaperEventList() {
  namespace slot = reaper_slots::event_list;
  using Self = ReaperEventList;
  // Shared by all objects of the type and static, so the pointer stored below stays valid. A slot
  // without an entry here would stay null and fail when called.
  static const Table<slot::count> table = [] {
    Table<slot::count> t;
    t.slots[slot::AddItem] = entry(&recordCall<Self, slot::AddItem, void, MIDI_event_t*>);
    t.slots[slot::EnumItems] = entry(&enumItems);
    t.slots[slot::DeleteItem] = entry(&recordCall<Self, slot::DeleteItem, void, int>);
    // Answers 0 even when events holds some; they are reached through EnumItems.
    t.slots[slot::GetSize] = entry(&recordCall<Self, slot::GetSize, int>);
    t.slots[slot::Empty] = entry(&recordCall<Self, slot::Empty, void>);
    t.slots[slot::Destructor] = entry(&recordCall<Self, slot::Destructor, void, unsigned int>);
    return t;
  }();
  vtable = table.slots.data();
}

ReaperMidiInput::ReaperMidiInput() {
  namespace slot = reaper_slots::midi_input;
  using Self = ReaperMidiInput;
  static const Table<slot::count> table = [] {
    Table<slot::count> t;
    t.slots[slot::Destructor] = entry(&recordCall<Self, slot::Destructor, void, unsigned int>);
    t.slots[slot::start] = entry(&recordCall<Self, slot::start, void>);
    t.slots[slot::stop] = entry(&recordCall<Self, slot::stop, void>);
    t.slots[slot::SwapBufs] = entry(&recordCall<Self, slot::SwapBufs, void, unsigned int>);
    t.slots[slot::RunPreNoteTracking] = entry(&recordCall<Self, slot::RunPreNoteTracking, void, int>);
    t.slots[slot::GetReadBuf] = entry(&getReadBuf);
    t.slots[slot::SwapBufsPrecise] = entry(&recordCall<Self, slot::SwapBufsPrecise, void, unsigned int, double>);
    t.slots[slot::Destroy] = entry(&recordCall<Self, slot::Destroy, void>);
    return t;
  }();
  vtable = table.slots.data();
}

ReaperMidiOutput::ReaperMidiOutput() {
  namespace slot = reaper_slots::midi_output;
  using Self = ReaperMidiOutput;
  static const Table<slot::count> table = [] {
    Table<slot::count> t;
    t.slots[slot::Destructor] = entry(&recordCall<Self, slot::Destructor, void, unsigned int>);
    t.slots[slot::BeginBlock] = entry(&recordCall<Self, slot::BeginBlock, void>);
    t.slots[slot::EndBlock] = entry(&recordCall<Self, slot::EndBlock, void, int, double, double>);
    // A message sent this way shows up as a call but is not kept in sent.
    t.slots[slot::SendMsg] = entry(&recordCall<Self, slot::SendMsg, void, MIDI_event_t*, int>);
    t.slots[slot::Send] = entry(&send);
    t.slots[slot::Destroy] = entry(&recordCall<Self, slot::Destroy, void>);
    return t;
  }();
  vtable = table.slots.data();
}

ReaperProjectState::ReaperProjectState() {
  namespace slot = reaper_slots::project_state;
  using Self = ReaperProjectState;
  static const Table<slot::count> table = [] {
    Table<slot::count> t;
    t.slots[slot::Destructor] = entry(&recordCall<Self, slot::Destructor, void, unsigned int>);
    t.slots[slot::AddLine] = entry(&addLine);
    t.slots[slot::GetLine] = entry(&getLine);
    t.slots[slot::GetOutputSize] = entry(&recordCall<Self, slot::GetOutputSize, long long>);
    // Answers 0 whatever SetTempFlag was given.
    t.slots[slot::GetTempFlag] = entry(&recordCall<Self, slot::GetTempFlag, int>);
    t.slots[slot::SetTempFlag] = entry(&recordCall<Self, slot::SetTempFlag, void, int>);
    return t;
  }();
  vtable = table.slots.data();
}

}  // namespace reaper_layout
