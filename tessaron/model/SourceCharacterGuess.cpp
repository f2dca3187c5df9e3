/*
 * Turns a short run of control changes into a learned CC source. The first message supplies
 * channel and number, and the whole run supplies the character: a test for a switch comes first,
 * then neighbouring pairs are compared until a repeat or a turn hands the run to the encoder
 * guess. The messages must be in arrival order, and the source is built without checking that they
 * share one control.
 */
#include "tessaron/model/SourceCharacterGuess.h"

#include <stdexcept>

#include "tessaron/model/ShortMessageKind.h"

namespace tessaron {

bool isSameControl(const IMidiMsg& a, const IMidiMsg& b) {
  return getShortMessageChannel(a) == getShortMessageChannel(b) && a.data1 == b.data1;
}

int valueDirection(int a, int b) {
  if (a == b) {
    return 1;
  }
  return a < b ? 2 : 0;
}

SourceCharacter guessEncoderType(const std::vector<IMidiMsg>& batch) {
  if (batch.empty()) {
    return SourceCharacter::Encoder3;
  }
  const int first = batch.front().data2;
  if ((first >= 1 && first <= 7) || (first >= 121 && first <= 127)) {
    return SourceCharacter::Encoder1;
  }
  if (first >= 57 && first <= 71) {
    return SourceCharacter::Encoder2;
  }
  return SourceCharacter::Encoder3;
}

SourceCharacter guessSourceCharacter(const std::vector<IMidiMsg>& batch) {
  const std::size_t count = batch.size();
  if (count == 1 || (count == 2 && batch[1].data2 == 0)) {
    return SourceCharacter::Switch;
  }
  int previousDirection = -1;
  for (std::size_t i = 1; i < count; ++i) {
    const int direction = valueDirection(batch[i - 1].data2, batch[i].data2);
    // The first pair has no earlier direction, hence i > 1. Values 10, 11, 12 give directions 2, 2
    // and stay a fader; 10, 11, 10 gives 2, 0 and goes to the encoder guess, where the first value
    // 10 yields Encoder3.
    if (direction == 1 || (i > 1 && direction != previousDirection)) {
      return guessEncoderType(batch);
    }
    previousDirection = direction;
  }
  return SourceCharacter::KnobOrFader;
}

std::unique_ptr<CCValueSource> createCcValueSourceFromMessages(const std::vector<IMidiMsg>& batch, Owner& owner) {
  if (batch.empty()) {
    throw std::invalid_argument("No control change to learn from");
  }
  auto source = std::make_unique<CCValueSource>(owner);
  source->learnFromMessage(batch.front());
  source->character.set(guessSourceCharacter(batch));
  return source;
}

}  // namespace tessaron
