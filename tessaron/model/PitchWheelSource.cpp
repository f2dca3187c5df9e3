/*
 * Reads pitch bend messages as a control value from 0 to 1 and sends feedback as pitch bend on the
 * same channel. The channel is the only setting handled here.
 */
#include "tessaron/model/PitchWheelSource.h"

#include <cmath>

#include "kestrum/MidiMessage.h"

namespace tessaron {

PitchWheelSource::PitchWheelSource(Owner& owner, int channel) : MidiChannelSource(owner, channel) {}

std::unique_ptr<Source> PitchWheelSource::clone() const {
  return std::make_unique<PitchWheelSource>(getOwner(), channel.get());
}

bool PitchWheelSource::matches(const SourceValue& value) const {
  const auto* message = value.getIf<IMidiMsg>();
  return message != nullptr && getShortMessageKind(*message) == ShortMessageKind::PitchBend &&
         matchesChannel(getShortMessageChannel(*message));
}

// data2 holds the upper seven bits and data1 the lower seven. Centre, data2 64 and data1 0, gives
// 8192 / 16383, just above 0.5; both at 127 give exactly 1.
double PitchWheelSource::toControlValue(const SourceValue& value) const {
  const auto& message = value.get<IMidiMsg>();
  return (message.data2 * 128 + message.data1) / 16383.0;
}

std::string PitchWheelSource::getLabel() const { return "Pitch wheel" + getChannelLabel(); }

void PitchWheelSource::sendFeedback(double normalizedValue) const {
  if (std::isnan(normalizedValue) || !hasSendableChannel()) {
    return;
  }
  // The discrete value is centred on 0 while the message counts from 0, hence the shift: -8192
  // becomes 0 and 8191 becomes 16383.
  getOwner().sendFeedback(
      *this, kestrum::MidiMessage::pitchBendChange(channel.get(), toDiscreteValue(normalizedValue) + 8192, 0));
}

}  // namespace tessaron

namespace tessaron {

SourceMatchKey PitchWheelSource::matchKey() const { return SourceMatchKey{SourceMatchKey::PitchBend, channel.get(), -1}; }

}  // namespace tessaron
