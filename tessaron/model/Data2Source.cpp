/*
 * Adds the choice of data byte 1 to a channel source and carries it through comparing, saving,
 * loading and learning. Each of these steps lets the base class handle the channel first, then
 * handles the number.
 */
#include "tessaron/model/Data2Source.h"

#include "tessaron/model/JsonAccessors.h"

namespace tessaron {

Data2Source::Data2Source(Owner& owner, int channel, int number) : MidiChannelSource(owner, channel), number(number) {
  announceChangesOf(this->number);
}

bool Data2Source::equals(const Source& other) const {
  // The base comparison must stay on the left: the cast relies on both objects being of the same
  // class.
  return MidiChannelSource::equals(other) && static_cast<const Data2Source&>(other).number.get() == number.get();
}

picojson::object Data2Source::toJson() const {
  auto json = MidiChannelSource::toJson();
  json["number"] = picojson::value(static_cast<double>(number.get()));
  return json;
}

void Data2Source::updateFromJson(const picojson::object& json) {
  MidiChannelSource::updateFromJson(json);
  readNumberFromJson(json);
}

void Data2Source::learnFromMessage(const IMidiMsg& message) {
  MidiChannelSource::learnFromMessage(message);
  number.set(message.data1);
}

bool Data2Source::matchesNumber(int dataByte1) const { return number.get() == -1 || number.get() == dataByte1; }

bool Data2Source::hasSendableChannelAndNumber() const {
  // The number -1 matches any data byte but names none to send.
  return hasSendableChannel() && number.get() >= 0 && number.get() <= 127;
}

void Data2Source::readNumberFromJson(const picojson::object& json) {
  // The fraction is dropped before the range test: 64.9 becomes 64, while 128 throws.
  number.set(jsonNumberToInt(getJsonNumber(getRequiredJsonMember(json, "number")), -1, 127, "number"));
}

std::string Data2Source::getNumberLabel(const std::string& anyNumberText, const std::string& numberPrefix) const {
  return number.get() == -1 ? "\n" + anyNumberText : "\n" + numberPrefix + std::to_string(number.get());
}

}  // namespace tessaron
