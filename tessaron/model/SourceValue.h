#pragma once

#include <boost/variant.hpp>

#include "platform/iplug/IMidiMsg.h"
#include "tessaron/model/Midi14BitCcMessage.h"
#include "tessaron/model/MidiClockTempoMessage.h"
#include "tessaron/model/MidiClockTransportMessage.h"
#include "tessaron/model/MidiParameterNumberMessage.h"

namespace tessaron {

// What the instance offers to the sources for one incoming event: exactly one of a short message (type 0), a completed
// (N)RPN message (1), a completed 14-bit CC message (2), a MIDI clock transport message (3) or a MIDI clock tempo
// message (4). A plain value, copied into the control queue; the default value is an all-zero short message, which
// matches no source.
class SourceValue {
 public:
  SourceValue() = default;
  SourceValue(const IMidiMsg& message) : value(message) {}
  SourceValue(const MidiParameterNumberMessage& message) : value(message) {}
  SourceValue(const Midi14BitCcMessage& message) : value(message) {}
  SourceValue(const MidiClockTransportMessage& message) : value(message) {}
  SourceValue(const MidiClockTempoMessage& message) : value(message) {}

  // The index of the alternative held, 0..4. The variant holds exactly these five, so no other index can occur.
  int getType() const { return value.which(); }

  // The alternative of type T; throws boost::bad_get when the value holds another one.
  template <class T>
  const T& get() const {
    return boost::get<T>(value);
  }

  // The alternative of type T, or null when the value holds another one. Never throws; allocates nothing.
  template <class T>
  const T* getIf() const {
    return boost::get<T>(&value);
  }

 private:
  boost::variant<IMidiMsg, MidiParameterNumberMessage, Midi14BitCcMessage, MidiClockTransportMessage,
                 MidiClockTempoMessage>
      value;
};

}  // namespace tessaron
