/*
 * Turns MIDI messages and numeric type ids into sources through the factory functions and checks
 * the settings of what comes out. Short messages run through a parameterised table, while
 * composite messages, type ids and the default source have tests of their own. A source refers
 * back to its owner, so the tests declare the owner first and let it outlive the source.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "tessaron/model/CCValueSource.h"
#include "tessaron/model/ParameterMessageSource.h"
#include "tessaron/model/SourceFactories.h"
#include "tests/support/model/RecordingOwner.h"
#include "tests/support/model/ShortMessage.h"

namespace tessaron {
namespace {

struct LearnCase {
  IMidiMsg message;
  SourceType type;
  // Counts from zero like the low nibble of the status byte: 0x92 gives 2 and 0xAF gives 15.
  int channel;
  int number;  // -2: the source has no number
};

class LearningFromShortMessages : public testing::TestWithParam<LearnCase> {};

TEST_P(LearningFromShortMessages, MakesTheSourceOfTheMessageKind) {
  RecordingOwner owner;
  const auto source = createSourceFromMidiMessage(GetParam().message, owner);
  // Fatal on purpose, since the lines below dereference the pointer.
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->getType(), GetParam().type);
  const auto& channelSource = static_cast<const MidiChannelSource&>(*source);
  EXPECT_EQ(channelSource.channel.get(), GetParam().channel);
  // Casting a source without a number to Data2Source would be undefined behaviour. The mark cannot
  // be -1, which a source can really hold as its number.
  if (GetParam().number != -2) {
    EXPECT_EQ(static_cast<const Data2Source&>(*source).number.get(), GetParam().number);
  }
  EXPECT_EQ(source->getCharacter(),
            GetParam().type == SourceType::NoteVelocity ? SourceCharacter::Switch : SourceCharacter::KnobOrFader);
  // The learned source reacts to the message it was learned from.
  EXPECT_TRUE(source->matches(GetParam().message));
  EXPECT_EQ(&source->getOwner(), &owner);
}

// Note-on and note-off both lead to a velocity source, even with velocity 0 as in the first row.
INSTANTIATE_TEST_SUITE_P(EveryChannelMessageKind, LearningFromShortMessages,
                         testing::Values(LearnCase{shortMessage(0x92, 0x3C, 0x00), SourceType::NoteVelocity, 2, 60},
                                         LearnCase{shortMessage(0x80, 1, 64), SourceType::NoteVelocity, 0, 1},
                                         LearnCase{shortMessage(0xAF, 64, 3), SourceType::PolyphonicAfterTouch, 15, 64},
                                         LearnCase{shortMessage(0xB3, 7, 100), SourceType::CcValue, 3, 7},
                                         LearnCase{shortMessage(0xC4, 9), SourceType::ProgramChange, 4, -2},
                                         LearnCase{shortMessage(0xD5, 9), SourceType::ChannelAfterTouch, 5, -2},
                                         LearnCase{shortMessage(0xE6, 0, 64), SourceType::PitchWheel, 6, -2}));

TEST(LearningFromShortMessages, SystemMessagesMakeNoSource) {
  RecordingOwner owner;
  // Values below 0x80 are no status bytes and those from 0xF0 are system messages; the two checks
  // after the loop pin the accepted range at 0x80 to 0xEF.
  for (int status : {0x00, 0x7F, 0xF0, 0xF8, 0xFA, 0xFC, 0xFE, 0xFF}) {
    EXPECT_EQ(createSourceFromMidiMessage(shortMessage(status, 1, 2), owner), nullptr) << status;
    EXPECT_FALSE(isChannelMessage(shortMessage(status))) << status;
  }
  EXPECT_TRUE(isChannelMessage(shortMessage(0x80)));
  EXPECT_TRUE(isChannelMessage(shortMessage(0xEF)));
}

TEST(LearningFromCompositeMessages, MakesFourteenBitAndParameterNumberSources) {
  RecordingOwner owner;
  const Midi14BitCcMessage cc14{4, 7, 1000};
  const auto cc = createSourceFromMidi14BitCcMessage(cc14, owner);
  // The value 1000 leaves no trace in the source; channel, controller number and resolution carry
  // over.
  EXPECT_TRUE(cc->equals(CCValueSource(owner, 4, 7, SourceCharacter::KnobOrFader, true)));
  EXPECT_TRUE(cc->matches(cc14));

  const MidiParameterNumberMessage rpn{2, 300, 1000, true, true};
  const auto parameter = createSourceFromMidiParameterNumberMessage(rpn, owner);
  EXPECT_TRUE(parameter->equals(ParameterMessageSource(owner, 2, 300, true, true)));
  EXPECT_TRUE(parameter->matches(rpn));
}

TEST(SourceFactories, CreateTheClassOfEveryTypeId) {
  RecordingOwner owner;
  for (int id = 0; id <= 9; ++id) {
    EXPECT_EQ(static_cast<int>(createSource(id, owner)->getType()), id);
  }
  // The neighbours on both sides of the valid ids 0 to 9.
  for (int id : {-1, 10}) {
    try {
      createSource(id, owner);
      ADD_FAILURE() << "no failure for " << id;
    } catch (const std::logic_error& error) {
      EXPECT_STREQ(error.what(), "Unknown source type");
    }
  }
}

TEST(SourceFactories, DefaultSourceIsASevenBitKnobOnCcZeroOfTheFirstChannel) {
  RecordingOwner owner;
  const auto source = createDefaultSource(owner);
  EXPECT_TRUE(source->equals(CCValueSource(owner, 0, 0)));
  // Checked apart from equals, because the expected source above takes its character from the
  // constructor's default.
  EXPECT_EQ(source->getCharacter(), SourceCharacter::KnobOrFader);
}

}  // namespace
}  // namespace tessaron
