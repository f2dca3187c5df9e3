/*
 * Turns the pressure of polyphonic key pressure messages into a control value and sends feedback
 * as the same kind of message. Channel and key number together select the messages, both for
 * matching and for the key under which the source is found.
 */
#include "tessaron/model/PolyphonicAfterTouchSource.h"

#include <cmath>

#include "kestrum/MidiMessage.h"

namespace tessaron {

PolyphonicAfterTouchSource::PolyphonicAfterTouchSource(Owner& owner, int channel, int number)
    : Data2Source(owner, channel, number) {}

std::unique_ptr<Source> PolyphonicAfterTouchSource::clone() const {
  return std::make_unique<PolyphonicAfterTouchSource>(getOwner(), channel.get(), number.get());
}

// The kind is tested before data1 is read as a key number, since data1 means something else in
// other kinds of message.
bool PolyphonicAfterTouchSource::matches(const SourceValue& value) const {
  const auto* message = value.getIf<IMidiMsg>();
  return message != nullptr && getShortMessageKind(*message) == ShortMessageKind::PolyphonicKeyPressure &&
         matchesChannel(getShortMessageChannel(*message)) && matchesNumber(message->data1);
}

// Expects a value that matches accepted. Pressure is in data2, so 127 gives 1 and 0 gives 0.
double PolyphonicAfterTouchSource::toControlValue(const SourceValue& value) const {
  return value.get<IMidiMsg>().data2 / 127.0;
}

std::string PolyphonicAfterTouchSource::getLabel() const {
  return "Poly after touch" + getChannelLabel() + getNumberLabel("All notes", "Note number ");
}

void PolyphonicAfterTouchSource::sendFeedback(double normalizedValue) const {
  // Feedback needs one definite channel and key to address; NaN is dropped before it can be
  // converted to an integer.
  if (std::isnan(normalizedValue) || !hasSendableChannelAndNumber()) {
    return;
  }
  getOwner().sendFeedback(*this, kestrum::MidiMessage::polyphonicKeyPressure(channel.get(), number.get(),
                                                                             toDiscreteValue(normalizedValue), 0));
}

}  // namespace tessaron

namespace tessaron {

SourceMatchKey PolyphonicAfterTouchSource::matchKey() const { return SourceMatchKey{SourceMatchKey::PolyphonicKeyPressure, channel.get(), number.get()}; }

}  // namespace tessaron
