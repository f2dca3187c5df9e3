/*
 * Matches one kind of transport message from an input device and saves that kind as a number. The
 * kind takes part in matching, equality, cloning, JSON and the label, so a new one needs the JSON
 * range and the label switch extended with the enum.
 */
#include "tessaron/model/MidiClockTransportSource.h"

#include <stdexcept>

#include "tessaron/model/JsonAccessors.h"

namespace tessaron {

MidiClockTransportSource::MidiClockTransportSource(Owner& owner, boost::optional<kestrum::MidiInputDevice> inputDevice,
                                                   MidiClockTransportMessageType message)
    : GlobalMidiSource(owner, inputDevice), message(message) {
  // The plain name would mean the constructor parameter, which hides the property and is gone once
  // the constructor returns.
  announceChangesOf(this->message);
}

std::unique_ptr<Source> MidiClockTransportSource::clone() const {
  return std::make_unique<MidiClockTransportSource>(getOwner(), inputDevice.get(), message.get());
}

bool MidiClockTransportSource::equals(const Source& other) const {
  // The base comparison has to come first: the cast below is only valid for a source of this same
  // class.
  return GlobalMidiSource::equals(other) &&
         static_cast<const MidiClockTransportSource&>(other).message.get() == message.get();
}

bool MidiClockTransportSource::matches(const SourceValue& value) const {
  const auto* transport = value.getIf<MidiClockTransportMessage>();
  return transport != nullptr && matchesDevice(transport->getInputDevice()) && transport->getType() == message.get();
}

picojson::object MidiClockTransportSource::toJson() const {
  auto json = GlobalMidiSource::toJson();
  json["message"] = picojson::value(static_cast<double>(message.get()));
  return json;
}

void MidiClockTransportSource::updateFromJson(const picojson::object& json) {
  GlobalMidiSource::updateFromJson(json);
  const auto number = getOptionalJsonNumber(json, "message");
  // A state without the key loads as 0, Start. The bounds 0 and 2 are the first and last numbers
  // of the enum.
  message.set(static_cast<MidiClockTransportMessageType>(number ? jsonNumberToInt(*number, 0, 2, "message") : 0));
}

std::string MidiClockTransportSource::getLabel() const {
  switch (message.get()) {
    case MidiClockTransportMessageType::Start:
      return "MIDI clock\nStart";
    case MidiClockTransportMessageType::Continue:
      return "MIDI clock\nContinue";
    case MidiClockTransportMessageType::Stop:
      return "MIDI clock\nStop";
  }
  // Reached only when the property holds a number that is no enumerator.
  throw std::logic_error("Unknown message");
}

}  // namespace tessaron
