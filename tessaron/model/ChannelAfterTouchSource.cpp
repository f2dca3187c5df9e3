/*
 * Reads the pressure of a whole MIDI channel as a control value and sends feedback as the same
 * kind of message. toControlValue() takes the MIDI message without checking the kind, so matches()
 * must have accepted the value first.
 */
#include "tessaron/model/ChannelAfterTouchSource.h"

#include <cmath>

#include "kestrum/MidiMessage.h"

namespace tessaron {

ChannelAfterTouchSource::ChannelAfterTouchSource(Owner& owner, int channel) : MidiChannelSource(owner, channel) {}

std::unique_ptr<Source> ChannelAfterTouchSource::clone() const {
  return std::make_unique<ChannelAfterTouchSource>(getOwner(), channel.get());
}

bool ChannelAfterTouchSource::matches(const SourceValue& value) const {
  const auto* message = value.getIf<IMidiMsg>();
  return message != nullptr && getShortMessageKind(*message) == ShortMessageKind::ChannelPressure &&
         matchesChannel(getShortMessageChannel(*message));
}

double ChannelAfterTouchSource::toControlValue(const SourceValue& value) const {
  const auto& message = value.get<IMidiMsg>();
  // Channel pressure carries its value in data byte 1, having no key number: 127 gives 1.0 and 64
  // about 0.504.
  return message.data1 / 127.0;
}

std::string ChannelAfterTouchSource::getLabel() const { return "Channel after touch" + getChannelLabel(); }

void ChannelAfterTouchSource::sendFeedback(double normalizedValue) const {
  // NaN corresponds to no data byte, and a message needs one definite channel.
  if (std::isnan(normalizedValue) || !hasSendableChannel()) {
    return;
  }
  getOwner().sendFeedback(*this,
                          kestrum::MidiMessage::channelPressure(channel.get(), toDiscreteValue(normalizedValue), 0));
}

}  // namespace tessaron

namespace tessaron {

SourceMatchKey ChannelAfterTouchSource::matchKey() const { return SourceMatchKey{SourceMatchKey::ChannelPressure, channel.get(), -1}; }

}  // namespace tessaron
