/*
 * Recognises control-change messages, turns them into control values and sends feedback in the
 * same form. is14Bit decides the branch in most methods: the message type expected, the resolution
 * and whether the character counts. A value must have passed matches before it goes to
 * toControlValue, which takes its message type for granted. matchKey and consumedKeys describe as
 * lookup keys what matches and consumes test on a message, so each pair has to change together.
 */
#include "tessaron/model/CCValueSource.h"

#include <cmath>

#include "kestrum/MidiMessage.h"
#include "tessaron/model/JsonAccessors.h"

namespace tessaron {

CCValueSource::CCValueSource(Owner& owner, int channel, int number, SourceCharacter character, bool is14Bit)
    : Data2Source(owner, channel, number), character(character) {
  // The constructor's parameters hide the properties of the same name, so this-> is needed to
  // reach the properties.
  announceChangesOf(this->character, this->is14Bit);
  this->is14Bit.set(is14Bit);
}

std::unique_ptr<Source> CCValueSource::clone() const {
  return std::make_unique<CCValueSource>(getOwner(), channel.get(), number.get(), character.get(), is14Bit.get());
}

SourceCharacter CCValueSource::getCharacter() const {
  // The stored character stays untouched in 14-bit mode and takes effect again once that mode is
  // switched off.
  return is14Bit.get() ? SourceCharacter::KnobOrFader : character.get();
}

rx::Observable<bool> CCValueSource::changed() const { return Source::changed(); }

bool CCValueSource::equals(const Source& other) const {
  // The cast runs only after Data2Source::equals has accepted the other source, so it relies on
  // that call refusing other classes.
  return Data2Source::equals(other) && static_cast<const CCValueSource&>(other).is14Bit.get() == is14Bit.get();
}

bool CCValueSource::matches(const SourceValue& value) const {
  if (is14Bit.get()) {
    const auto* message = value.getIf<Midi14BitCcMessage>();
    // The number is compared exactly here and must be 0..31, while the 7-bit branch leaves the
    // comparison to matchesNumber.
    return message != nullptr && has14BitNumber() && matchesChannel(message->getChannel()) &&
           message->getNumber() == number.get();
  }
  const auto* message = value.getIf<IMidiMsg>();
  return message != nullptr && getShortMessageKind(*message) == ShortMessageKind::ControlChange &&
         matchesChannel(getShortMessageChannel(*message)) && matchesNumber(message->data1);
}

double CCValueSource::toControlValue(const SourceValue& value) const {
  if (is14Bit.get()) {
    // 16383 is the largest 14-bit value, so the result spans 0..1; 8192 gives just over 0.5.
    return value.get<Midi14BitCcMessage>().getValue() / 16383.0;
  }
  const int dataByte2 = value.get<IMidiMsg>().data2;
  // An encoder yields a signed count of steps, not a value in 0..1; emitsIncrements tells which of
  // the two it is.
  return emitsIncrements() ? toIncrementCount(dataByte2) : dataByte2 / 127.0;
}

// The same byte means different steps by character. Encoder1: 1 is +1 and 127 is 127 - 128 = -1.
// Encoder2: 65 is +1 and 63 is -1. Otherwise: 1 is +1 and 65 is 64 - 65 = -1.
double CCValueSource::toIncrementCount(int dataByte2) const {
  switch (character.get()) {
    case SourceCharacter::Encoder1:
      return dataByte2 <= 63 ? dataByte2 : dataByte2 - 128;
    case SourceCharacter::Encoder2:
      return dataByte2 - 64;
    default:
      return dataByte2 <= 64 ? dataByte2 : 64 - dataByte2;
  }
}

bool CCValueSource::emitsIncrements() const { return !is14Bit.get() && isEncoder(character.get()); }

picojson::object CCValueSource::toJson() const {
  auto json = Data2Source::toJson();
  json["is14Bit"] = picojson::value(is14Bit.get());
  json["character"] = picojson::value(static_cast<double>(character.get()));
  return json;
}

void CCValueSource::updateFromJson(const picojson::object& json) {
  Data2Source::updateFromJson(json);
  if (const auto fourteenBit = getOptionalJsonBool(json, "is14Bit")) {
    is14Bit.set(*fourteenBit);
  }
  // An absent character goes back to 0, unlike an absent is14Bit, which keeps its present value.
  const auto characterNumber = getOptionalJsonNumber(json, "character");
  character.set(
      static_cast<SourceCharacter>(characterNumber ? jsonNumberToInt(*characterNumber, 0, 4, "character") : 0));
}

std::string CCValueSource::getLabel() const {
  return "CC value" + getChannelLabel() + getNumberLabel("Any CC", "CC number ");
}

int CCValueSource::getValueCount() const {
  // Tested before the character, because a stored encoder character has no effect in 14-bit mode.
  if (is14Bit.get()) {
    return 16384;
  }
  return isEncoder(character.get()) ? 64 : 128;
}

bool CCValueSource::consumes(const IMidiMsg& message) const {
  // A 14-bit value travels as two ordinary messages whose numbers lie 32 apart: with number 7,
  // this source claims 7 and 39.
  return is14Bit.get() && has14BitNumber() && getShortMessageKind(message) == ShortMessageKind::ControlChange &&
         matchesChannel(getShortMessageChannel(message)) &&
         (message.data1 == number.get() || message.data1 == number.get() + 32);
}

void CCValueSource::sendFeedback(double normalizedValue) const {
  // NaN has to be stopped before the conversion to a whole number, which has no meaningful result
  // for it.
  if (std::isnan(normalizedValue) || !hasSendableChannelAndNumber()) {
    return;
  }
  const int value = toDiscreteValue(normalizedValue);
  if (!is14Bit.get()) {
    getOwner().sendFeedback(*this, kestrum::MidiMessage::controlChange(channel.get(), number.get(), value, 0));
  } else if (has14BitNumber()) {
    // The two messages go to the owner in one call, as a pair. With a number outside 0..31 nothing
    // is sent.
    const auto messages = kestrum::MidiMessage::controlChange14Bit(channel.get(), number.get(), value, 0);
    getOwner().sendFeedback(*this, messages.first, messages.second);
  }
}

bool CCValueSource::has14BitNumber() const { return number.get() >= 0 && number.get() <= 31; }

}  // namespace tessaron

namespace tessaron {

SourceMatchKey CCValueSource::matchKey() const {
  if (is14Bit.get()) {
    return SourceMatchKey{SourceMatchKey::FourteenBitControlChange, channel.get(), number.get()};
  }
  return SourceMatchKey{SourceMatchKey::ControlChange, channel.get(), number.get()};
}

// Empty wherever consumes would be false for any message: in 7-bit mode and for a number outside
// 0..31.
std::vector<SourceMatchKey> CCValueSource::consumedKeys() const {
  if (!is14Bit.get() || !has14BitNumber()) {
    return {};
  }
  return {SourceMatchKey{SourceMatchKey::ControlChange, channel.get(), number.get()},
          SourceMatchKey{SourceMatchKey::ControlChange, channel.get(), number.get() + 32}};
}

}  // namespace tessaron
