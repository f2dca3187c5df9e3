/*
 * Matches already assembled (N)RPN messages against one parameter number and turns their value
 * into a control value. Two kinds of input meet here: matches and toControlValue work on a
 * MidiParameterNumberMessage, while consumes looks at the raw control changes such a message is
 * built from. matchKey and consumedKeys describe the same two sides as keys. Clone, equals and the
 * JSON methods carry the same four settings: channel, number, isRegistered and is14Bit.
 */
#include "tessaron/model/ParameterMessageSource.h"

#include <limits>

#include "tessaron/model/JsonAccessors.h"

namespace tessaron {

// is14Bit is a member of the With14BitSupport base, so it cannot stand in the initialiser list and
// is set in the body. It is set after announceChangesOf because a property wants its change notice
// attached before its first set.
ParameterMessageSource::ParameterMessageSource(Owner& owner, int channel, int number, bool isRegistered, bool is14Bit)
    : MidiChannelSource(owner, channel), number(number), isRegistered(isRegistered) {
  announceChangesOf(this->number, this->isRegistered, this->is14Bit);
  this->is14Bit.set(is14Bit);
}

std::unique_ptr<Source> ParameterMessageSource::clone() const {
  return std::make_unique<ParameterMessageSource>(getOwner(), channel.get(), number.get(), isRegistered.get(),
                                                  is14Bit.get());
}

rx::Observable<bool> ParameterMessageSource::changed() const { return Source::changed(); }

bool ParameterMessageSource::equals(const Source& other) const {
  if (!MidiChannelSource::equals(other)) {
    return false;
  }
  // The cast holds only because the base comparison has run first and must have turned away
  // sources of another type.
  const auto& otherSource = static_cast<const ParameterMessageSource&>(other);
  return otherSource.number.get() == number.get() && otherSource.isRegistered.get() == isRegistered.get() &&
         otherSource.is14Bit.get() == is14Bit.get();
}

// All four settings must agree, so a 7-bit message for the right number does not match a 14-bit
// source.
bool ParameterMessageSource::matches(const SourceValue& value) const {
  const auto* message = value.getIf<MidiParameterNumberMessage>();
  return message != nullptr && matchesChannel(message->getChannel()) && message->getNumber() == number.get() &&
         message->isRegistered() == isRegistered.get() && message->is14Bit() == is14Bit.get();
}

// Call only with a value that matches accepted: the message is fetched here without a null test.
double ParameterMessageSource::toControlValue(const SourceValue& value) const {
  return normalizeDiscreteValue(value.get<MidiParameterNumberMessage>().getValue());
}

picojson::object ParameterMessageSource::toJson() const {
  auto json = MidiChannelSource::toJson();
  json["number"] = picojson::value(static_cast<double>(number.get()));
  json["is14Bit"] = picojson::value(is14Bit.get());
  json["isRegistered"] = picojson::value(isRegistered.get());
  return json;
}

// A missing "is14Bit" leaves the current setting alone. Each set notifies at once, so observers
// can run while later settings still hold their old values.
void ParameterMessageSource::updateFromJson(const picojson::object& json) {
  readChannelFromJson(json);
  if (const auto fourteenBit = getOptionalJsonBool(json, "is14Bit")) {
    is14Bit.set(*fourteenBit);
  }
  // Parameter numbers are kept as read: this source sends nothing, so no number can reach the wire.
  number.set(jsonNumberToInt(getJsonNumber(getRequiredJsonMember(json, "number")), std::numeric_limits<int>::min(),
                             std::numeric_limits<int>::max(), "number"));
  isRegistered.set(getJsonBool(getRequiredJsonMember(json, "isRegistered")));
}

std::string ParameterMessageSource::getLabel() const {
  return (isRegistered.get() ? "RPN" : "NRPN") + getChannelLabel() + "\nNumber " + std::to_string(number.get());
}

bool ParameterMessageSource::consumes(const IMidiMsg& message) const {
  if (getShortMessageKind(message) != ShortMessageKind::ControlChange ||
      !matchesChannel(getShortMessageChannel(message))) {
    return false;
  }
  // Data entry (6 and 38), NRPN number (98 and 99) and RPN number (100 and 101). Keep this list
  // equal to the one in consumedKeys.
  switch (message.data1) {
    case 6:
    case 38:
    case 98:
    case 99:
    case 100:
    case 101:
      return true;
    default:
      return false;
  }
}

}  // namespace tessaron

namespace tessaron {

// The key leaves out isRegistered and is14Bit: RPN 5 and NRPN 5 on one channel share a key, and
// matches has to tell them apart.
SourceMatchKey ParameterMessageSource::matchKey() const {
  return SourceMatchKey{SourceMatchKey::ParameterNumber, channel.get(), number.get()};
}

std::vector<SourceMatchKey> ParameterMessageSource::consumedKeys() const {
  std::vector<SourceMatchKey> keys;
  for (const int controller : {6, 38, 98, 99, 100, 101}) {
    keys.push_back(SourceMatchKey{SourceMatchKey::ControlChange, channel.get(), controller});
  }
  return keys;
}

}  // namespace tessaron
