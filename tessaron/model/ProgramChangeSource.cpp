/*
 * Turns the program number of program change messages into a control value and sends feedback as a
 * program change. Messages are selected by kind and channel alone, so every program number on the
 * channel matches and becomes the value.
 */
#include "tessaron/model/ProgramChangeSource.h"

#include <cmath>

#include "kestrum/MidiMessage.h"

namespace tessaron {

ProgramChangeSource::ProgramChangeSource(Owner& owner, int channel) : MidiChannelSource(owner, channel) {}

std::unique_ptr<Source> ProgramChangeSource::clone() const {
  return std::make_unique<ProgramChangeSource>(getOwner(), channel.get());
}

bool ProgramChangeSource::matches(const SourceValue& value) const {
  const auto* message = value.getIf<IMidiMsg>();
  return message != nullptr && getShortMessageKind(*message) == ShortMessageKind::ProgramChange &&
         matchesChannel(getShortMessageChannel(*message));
}

double ProgramChangeSource::toControlValue(const SourceValue& value) const {
  const auto& message = value.get<IMidiMsg>();
  // A program change carries its number in data1 and has no second data byte. Program 127 gives 1.
  return message.data1 / 127.0;
}

std::string ProgramChangeSource::getLabel() const { return "Program change" + getChannelLabel(); }

void ProgramChangeSource::sendFeedback(double normalizedValue) const {
  if (std::isnan(normalizedValue) || !hasSendableChannel()) {
    return;
  }
  getOwner().sendFeedback(*this,
                          kestrum::MidiMessage::programChange(channel.get(), toDiscreteValue(normalizedValue), 0));
}

}  // namespace tessaron

namespace tessaron {

// The -1 fills the number slot, as this source selects by channel only.
SourceMatchKey ProgramChangeSource::matchKey() const { return SourceMatchKey{SourceMatchKey::ProgramChange, channel.get(), -1}; }

}  // namespace tessaron
