/*
 * Supplies the channel rule, channel storage and value conversion that concrete MIDI sources build
 * on. Learning and loading both write through the channel property, which the constructor
 * registers for change announcements.
 */
#include "tessaron/model/MidiChannelSource.h"

#include <cmath>

#include "kestrum/RangeMapping.h"
#include "tessaron/model/JsonAccessors.h"

namespace tessaron {

MidiChannelSource::MidiChannelSource(Owner& owner, int channel) : Source(owner), channel(channel) {
  announceChangesOf(this->channel);
}

bool MidiChannelSource::equals(const Source& other) const {
  // The type is compared first because the static_cast is valid only for an object of this class.
  return other.getType() == getType() && static_cast<const MidiChannelSource&>(other).channel.get() == channel.get();
}

picojson::object MidiChannelSource::toJson() const {
  auto json = Source::toJson();
  json["channel"] = picojson::value(static_cast<double>(channel.get()));
  return json;
}

void MidiChannelSource::updateFromJson(const picojson::object& json) { readChannelFromJson(json); }

std::string MidiChannelSource::formatValue(double normalizedValue) const {
  return std::to_string(toDiscreteValue(normalizedValue));
}

void MidiChannelSource::learnFromMessage(const IMidiMsg& message) { channel.set(getShortMessageChannel(message)); }

int MidiChannelSource::toDiscreteValue(double normalizedValue) const {
  const double min = getMinDiscreteValue();
  const double max = getMaxDiscreteValue();
  const double discrete = kestrum::mapNormalizedValueToRange(normalizedValue, min, max);
  // Written so that NaN gives the minimum.
  if (!(discrete > min)) {
    return static_cast<int>(min);
  }
  // Values strictly inside the range reach the rounding below, where 63.5 becomes 64; the ends are
  // returned directly.
  if (discrete >= max) {
    return static_cast<int>(max);
  }
  return static_cast<int>(std::round(discrete));
}

bool MidiChannelSource::matchesChannel(int messageChannel) const {
  return channel.get() == -1 || channel.get() == messageChannel;
}

// A source on -1 matches every channel but names none to send on, so it fails here.
bool MidiChannelSource::hasSendableChannel() const { return channel.get() >= 0 && channel.get() <= 15; }

void MidiChannelSource::readChannelFromJson(const picojson::object& json) {
  // The value is read and checked before set runs, so an exception leaves the channel unchanged.
  channel.set(jsonNumberToInt(getJsonNumber(getRequiredJsonMember(json, "channel")), -1, 15, "channel"));
}

std::string MidiChannelSource::getChannelLabel() const {
  // Stored channel 0 is shown as "Channel 1".
  return channel.get() == -1 ? "\nAny channel" : "\nChannel " + std::to_string(channel.get() + 1);
}

}  // namespace tessaron
