/*
 * Builds concrete sources from a type number, saved JSON, fixed defaults or learned MIDI messages.
 * Saved state takes two steps: a fresh object of the right class is made first, then it reads its
 * own keys. The learning functions bypass the type number and choose the class from the message.
 * The caller owns the result, but the source keeps a reference to the Owner, which must therefore
 * outlive it.
 */
#include "tessaron/model/SourceFactories.h"

#include <stdexcept>

#include "tessaron/model/CCValueSource.h"
#include "tessaron/model/ChannelAfterTouchSource.h"
#include "tessaron/model/JsonAccessors.h"
#include "tessaron/model/MidiClockTempoSource.h"
#include "tessaron/model/MidiClockTransportSource.h"
#include "tessaron/model/NoteNumberSource.h"
#include "tessaron/model/NoteVelocitySource.h"
#include "tessaron/model/ParameterMessageSource.h"
#include "tessaron/model/PitchWheelSource.h"
#include "tessaron/model/PolyphonicAfterTouchSource.h"
#include "tessaron/model/ProgramChangeSource.h"

namespace tessaron {

std::unique_ptr<Source> createSource(int typeId, Owner& owner) {
  // There is no default label, so a compiler can warn when a new SourceType has no case. A number
  // outside the enum matches nothing and reaches the throw below.
  switch (static_cast<SourceType>(typeId)) {
    case SourceType::CcValue:
      return std::make_unique<CCValueSource>(owner);
    case SourceType::NoteVelocity:
      return std::make_unique<NoteVelocitySource>(owner);
    case SourceType::NoteNumber:
      return std::make_unique<NoteNumberSource>(owner);
    case SourceType::PitchWheel:
      return std::make_unique<PitchWheelSource>(owner);
    case SourceType::ChannelAfterTouch:
      return std::make_unique<ChannelAfterTouchSource>(owner);
    case SourceType::ProgramChange:
      return std::make_unique<ProgramChangeSource>(owner);
    case SourceType::ParameterMessage:
      return std::make_unique<ParameterMessageSource>(owner);
    case SourceType::PolyphonicAfterTouch:
      return std::make_unique<PolyphonicAfterTouchSource>(owner);
    case SourceType::MidiClockTempo:
      return std::make_unique<MidiClockTempoSource>(owner);
    case SourceType::MidiClockTransport:
      return std::make_unique<MidiClockTransportSource>(owner);
  }
  throw std::logic_error("Unknown source type");
}

std::unique_ptr<Source> sourceFromJson(const picojson::object& json, Owner& owner) {
  const double type = getJsonNumber(getRequiredJsonMember(json, "type"));
  // Any number that does not truncate to a type id is an unknown type; checked before the conversion to int.
  if (!(type > -1 && type < 10)) {
    // The negated test also catches NaN, for which both comparisons are false. Fractions truncate
    // toward zero, so 3.7 selects type 3 and -0.5 selects type 0. The bound 10 is one past the
    // last type id and has to grow together with the enum.
    throw std::logic_error("Unknown source type");
  }
  auto source = createSource(static_cast<int>(type), owner);
  // If this throws, unwinding destroys the partly filled source, so the caller gets the exception
  // and no object.
  source->updateFromJson(json);
  return source;
}

// Channels count from 0 in the code, so the first 0 means channel 1.
std::unique_ptr<Source> createDefaultSource(Owner& owner) { return std::make_unique<CCValueSource>(owner, 0, 0); }

std::unique_ptr<Source> createSourceFromMidiMessage(const IMidiMsg& message, Owner& owner) {
  // Held as MidiChannelSource because learnFromMessage is called through this pointer after the
  // switch, and Source does not declare it.
  std::unique_ptr<MidiChannelSource> source;
  switch (getShortMessageKind(message)) {
    case ShortMessageKind::NoteOff:
    // Note-off shares this branch, so learning from a release gives the same class as learning
    // from a press.
    case ShortMessageKind::NoteOn:
      source = std::make_unique<NoteVelocitySource>(owner);
      break;
    case ShortMessageKind::PolyphonicKeyPressure:
      source = std::make_unique<PolyphonicAfterTouchSource>(owner);
      break;
    case ShortMessageKind::ControlChange:
      source = std::make_unique<CCValueSource>(owner);
      break;
    case ShortMessageKind::ProgramChange:
      source = std::make_unique<ProgramChangeSource>(owner);
      break;
    case ShortMessageKind::ChannelPressure:
      source = std::make_unique<ChannelAfterTouchSource>(owner);
      break;
    case ShortMessageKind::PitchBend:
      source = std::make_unique<PitchWheelSource>(owner);
      break;
    case ShortMessageKind::None:
      // Has to return here, because the pointer is still null and learnFromMessage is called on it
      // below. A status such as 0xF8 takes this path, being outside 0x80..0xEF.
      return nullptr;
  }
  source->learnFromMessage(message);
  return source;
}

std::unique_ptr<Source> createSourceFromMidi14BitCcMessage(const Midi14BitCcMessage& message, Owner& owner) {
  // The final true asks for 14-bit resolution. It comes after the character in the parameter list,
  // so the character has to be spelled out too.
  return std::make_unique<CCValueSource>(owner, message.getChannel(), message.getNumber(), SourceCharacter::KnobOrFader,
                                         true);
}

std::unique_ptr<Source> createSourceFromMidiParameterNumberMessage(const MidiParameterNumberMessage& message,
                                                                   Owner& owner) {
  return std::make_unique<ParameterMessageSource>(owner, message.getChannel(), message.getNumber(),
                                                  message.isRegistered(), message.is14Bit());
}

}  // namespace tessaron
