/*
 * Turns the key number of note-on messages into a control value, and sends a value back as a note
 * on whose key number carries it.
 */
#include "tessaron/model/NoteNumberSource.h"

#include <cmath>

#include "kestrum/MidiMessage.h"

namespace tessaron {

NoteNumberSource::NoteNumberSource(Owner& owner, int channel) : MidiChannelSource(owner, channel) {}

std::unique_ptr<Source> NoteNumberSource::clone() const {
  return std::make_unique<NoteNumberSource>(getOwner(), channel.get());
}

bool NoteNumberSource::matches(const SourceValue& value) const {
  const auto* message = value.getIf<IMidiMsg>();
  return message != nullptr && getShortMessageKind(*message) == ShortMessageKind::NoteOn &&
         matchesChannel(getShortMessageChannel(*message));
}

double NoteNumberSource::toControlValue(const SourceValue& value) const {
  const auto& message = value.get<IMidiMsg>();
  // Key 64 gives 64 / 127, about 0.504, and key 127 gives exactly 1.
  return message.data1 / 127.0;
}

std::string NoteNumberSource::getLabel() const { return "Note number" + getChannelLabel(); }

void NoteNumberSource::sendFeedback(double normalizedValue) const {
  // NaN names no key, so nothing is sent for it, nor without a channel that can be sent on.
  if (std::isnan(normalizedValue) || !hasSendableChannel()) {
    return;
  }
  // The velocity is fixed at 127 because a note on with velocity 0 means note off in MIDI.
  getOwner().sendFeedback(*this, kestrum::MidiMessage::noteOn(channel.get(), toDiscreteValue(normalizedValue), 127, 0));
}

}  // namespace tessaron

namespace tessaron {

// The -1 leaves the key open, as matches accepts every key on the channel.
SourceMatchKey NoteNumberSource::matchKey() const { return SourceMatchKey{SourceMatchKey::Note, channel.get(), -1}; }

}  // namespace tessaron
