// What source learning makes of the control changes a control sent: its character, and the CC source itself.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "tessaron/model/SourceCharacterGuess.h"
#include "tests/support/model/RecordingOwner.h"
#include "tests/support/model/ShortMessage.h"

namespace tessaron {
namespace {

// Builds the batch in the order given, which matters because the guess depends on the sequence.
// The channel counts from 0 and must stay within 0 to 15, as it shares the status byte with the
// message type: 0xB0 | 1 is 0xB1.
std::vector<IMidiMsg> controlChanges(const std::vector<int>& values, int channel = 0, int number = 7) {
  std::vector<IMidiMsg> batch;
  for (const int value : values) {
    batch.push_back(shortMessage(0xB0 | channel, number, value));
  }
  return batch;
}

struct CharacterCase {
  std::vector<int> values;
  SourceCharacter expected;
};

class GuessingTheCharacter : public testing::TestWithParam<CharacterCase> {};

TEST_P(GuessingTheCharacter, FollowsTheRulesInTheirOrder) {
  EXPECT_EQ(guessSourceCharacter(controlChanges(GetParam().values)), GetParam().expected);
}

// Values that only rise or only fall mean a knob or fader. A repeated value or a turn of direction
// means an encoder, whose type comes from the first value: 1 to 7 and 121 to 127 give Encoder1,
// values around 64 from 57 to 71 give Encoder2, and others such as 8, 72 and 120 give Encoder3. An
// empty batch counts as a knob or fader.
INSTANTIATE_TEST_SUITE_P(
    Table, GuessingTheCharacter,
    testing::Values(
        CharacterCase{{10, 11, 12, 13, 14, 15, 16, 17, 18, 19}, SourceCharacter::KnobOrFader},
        CharacterCase{{19, 18, 17}, SourceCharacter::KnobOrFader},
        CharacterCase{{0, 127}, SourceCharacter::KnobOrFader},
        // One value, or two ending in 0, is a switch before anything else is looked at.
        CharacterCase{{127, 0}, SourceCharacter::Switch}, CharacterCase{{0, 0}, SourceCharacter::Switch},
        CharacterCase{{127}, SourceCharacter::Switch}, CharacterCase{{1, 1, 1}, SourceCharacter::Encoder1},
        CharacterCase{{127, 127}, SourceCharacter::Encoder1}, CharacterCase{{7, 7}, SourceCharacter::Encoder1},
        CharacterCase{{121, 121}, SourceCharacter::Encoder1}, CharacterCase{{63, 63}, SourceCharacter::Encoder2},
        CharacterCase{{65, 65}, SourceCharacter::Encoder2}, CharacterCase{{57, 57}, SourceCharacter::Encoder2},
        CharacterCase{{71, 71}, SourceCharacter::Encoder2}, CharacterCase{{33, 33}, SourceCharacter::Encoder3},
        CharacterCase{{8, 8}, SourceCharacter::Encoder3}, CharacterCase{{72, 72}, SourceCharacter::Encoder3},
        CharacterCase{{120, 120}, SourceCharacter::Encoder3},
        // A turn of direction: the first value picks the encoder type.
        CharacterCase{{10, 12, 11}, SourceCharacter::Encoder3}, CharacterCase{{1, 2, 1}, SourceCharacter::Encoder1},
        CharacterCase{{64, 65, 63, 65}, SourceCharacter::Encoder2}, CharacterCase{{}, SourceCharacter::KnobOrFader}));

TEST(CcSourceFromMessages, TakesChannelAndNumberOfTheFirstMessageAndTheGuessedCharacter) {
  RecordingOwner owner;
  // The repeated 40 lies outside the ranges of the first two encoder types, hence Encoder3 below.
  const auto source = createCcValueSourceFromMessages(controlChanges({40, 40, 40}, 1, 16), owner);
  EXPECT_EQ(source->channel.get(), 1);
  EXPECT_EQ(source->number.get(), 16);
  EXPECT_EQ(source->character.get(), SourceCharacter::Encoder3);
  EXPECT_FALSE(source->is14Bit.get());
  EXPECT_EQ(&source->getOwner(), &owner);

  // Without a first message there is no channel or number to take, so this throws, although the
  // character guess alone accepts an empty batch.
  EXPECT_THROW(createCcValueSourceFromMessages({}, owner), std::invalid_argument);
}

TEST(SameControl, NeedsTheSameChannelAndFirstDataByte) {
  // Only the last data byte, the value, differs here, and it plays no part in the comparison.
  EXPECT_TRUE(isSameControl(shortMessage(0xB1, 7, 0), shortMessage(0xB1, 7, 100)));
  EXPECT_FALSE(isSameControl(shortMessage(0xB1, 7, 0), shortMessage(0xB2, 7, 0)));
  EXPECT_FALSE(isSameControl(shortMessage(0xB1, 7, 0), shortMessage(0xB1, 8, 0)));
}

}  // namespace
}  // namespace tessaron
