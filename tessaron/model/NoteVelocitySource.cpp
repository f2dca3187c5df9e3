/*
 * Turns the velocity of notes into a control value and sends a value back as the velocity of a
 * note on. Receiving can accept any key, while sending needs a definite channel and key.
 */
#include "tessaron/model/NoteVelocitySource.h"

#include <cmath>

#include "kestrum/MidiMessage.h"

namespace tessaron {

NoteVelocitySource::NoteVelocitySource(Owner& owner, int channel, int number) : Data2Source(owner, channel, number) {}

std::unique_ptr<Source> NoteVelocitySource::clone() const {
  return std::make_unique<NoteVelocitySource>(getOwner(), channel.get(), number.get());
}

bool NoteVelocitySource::matches(const SourceValue& value) const {
  const auto* message = value.getIf<IMidiMsg>();
  if (message == nullptr) {
    return false;
  }
  const auto kind = getShortMessageKind(*message);
  // Note offs are let through as well, so that releasing the key also produces a control value.
  return (kind == ShortMessageKind::NoteOn || kind == ShortMessageKind::NoteOff) &&
         matchesChannel(getShortMessageChannel(*message)) && matchesNumber(message->data1);
}

double NoteVelocitySource::toControlValue(const SourceValue& value) const {
  const auto& message = value.get<IMidiMsg>();
  // A note off can carry a release velocity in data2, so it is set to 0 instead of being divided.
  // A note on with velocity 100 gives about 0.787.
  return getShortMessageKind(message) == ShortMessageKind::NoteOff ? 0.0 : message.data2 / 127.0;
}

std::string NoteVelocitySource::getLabel() const {
  return "Note velocity" + getChannelLabel() + getNumberLabel("Any note", "Note number ");
}

void NoteVelocitySource::sendFeedback(double normalizedValue) const {
  if (std::isnan(normalizedValue) || !hasSendableChannelAndNumber()) {
    return;
  }
  // Feedback goes out as a note on for every value, the lowest included; no separate note off is
  // sent.
  getOwner().sendFeedback(
      *this, kestrum::MidiMessage::noteOn(channel.get(), number.get(), toDiscreteValue(normalizedValue), 0));
}

}  // namespace tessaron

namespace tessaron {

// Uses the same Note kind as NoteNumberSource but also gives the key number, where -1 stands for
// any key.
SourceMatchKey NoteVelocitySource::matchKey() const { return SourceMatchKey{SourceMatchKey::Note, channel.get(), number.get()}; }

}  // namespace tessaron
