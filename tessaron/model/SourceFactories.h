#pragma once

#include <picojson.h>

#include <memory>

#include "platform/iplug/IMidiMsg.h"
#include "tessaron/model/Midi14BitCcMessage.h"
#include "tessaron/model/MidiParameterNumberMessage.h"
#include "tessaron/model/Owner.h"
#include "tessaron/model/Source.h"

namespace tessaron {

// A new source of the given type id (the numbers of SourceType) with its initial settings; any other id throws
// std::logic_error("Unknown source type"). Main thread (or the thread of a state load).
std::unique_ptr<Source> createSource(int typeId, Owner& owner);

// Reads a source object of saved state: the required "type" picks the class, then the class reads its keys. Malformed
// objects throw (the JSON accessors' errors, "Unknown source type", or "<key> out of range" for values the system never
// writes); nothing half-read escapes. Main thread (or the thread of a state load).
std::unique_ptr<Source> sourceFromJson(const picojson::object& json, Owner& owner);

// The source of a new mapping: a 7-bit knob on CC 0 of channel 1. Main thread.
std::unique_ptr<Source> createDefaultSource(Owner& owner);

// Learning: the source a short message stands for (note on/off: note velocity; poly pressure; CC: 7-bit knob; program
// change; channel pressure; pitch bend), with the message's channel and number; null for system messages. Never a
// note-number source. Main thread.
std::unique_ptr<Source> createSourceFromMidiMessage(const IMidiMsg& message, Owner& owner);
// Learning: a 14-bit CC source for the message's channel and controller. Main thread.
std::unique_ptr<Source> createSourceFromMidi14BitCcMessage(const Midi14BitCcMessage& message, Owner& owner);
// Learning: an (N)RPN source for the message's channel, number, kind and resolution. Main thread.
std::unique_ptr<Source> createSourceFromMidiParameterNumberMessage(const MidiParameterNumberMessage& message,
                                                                   Owner& owner);

}  // namespace tessaron
