/*
 * Feeds incoming MIDI to sources and checks three answers: whether a value matches, which control
 * value it yields, and whether a raw short message is consumed as part of a composite one. The
 * matching table and the byte sweep ask for a control value only after matches has said yes, which
 * is the order callers should keep. Rows carry makers instead of sources, since a source needs an
 * owner and that exists only inside the test body. Encoders get a table of their own, as their
 * control values are step counts and not fractions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tessaron/model/CCValueSource.h"
#include "tessaron/model/ChannelAfterTouchSource.h"
#include "tessaron/model/MidiClockTempoSource.h"
#include "tessaron/model/MidiClockTransportSource.h"
#include "tessaron/model/NoteNumberSource.h"
#include "tessaron/model/NoteVelocitySource.h"
#include "tessaron/model/ParameterMessageSource.h"
#include "tessaron/model/PitchWheelSource.h"
#include "tessaron/model/PolyphonicAfterTouchSource.h"
#include "tessaron/model/ProgramChangeSource.h"
#include "tests/support/model/RecordingOwner.h"
#include "tests/support/model/ShortMessage.h"

namespace tessaron {
namespace {

using SourceMaker = std::function<std::unique_ptr<Source>(Owner&)>;

// Leaves the resolution at the constructor's default of seven bits; cc14 below covers the other
// case.
SourceMaker cc(int channel, int number, SourceCharacter character = SourceCharacter::KnobOrFader) {
  return [=](Owner& owner) { return std::make_unique<CCValueSource>(owner, channel, number, character); };
}
// Offers no character parameter, since a 14-bit source acts as a knob or fader whatever character
// it is given.
SourceMaker cc14(int channel, int number) {
  return [=](Owner& owner) {
    return std::make_unique<CCValueSource>(owner, channel, number, SourceCharacter::KnobOrFader, true);
  };
}
// For kinds that have a channel only. The overload below adds a key number, and the argument count
// at the call picks between them.
template <class S>
SourceMaker make(int channel) {
  return [=](Owner& owner) { return std::make_unique<S>(owner, channel); };
}
template <class S>
SourceMaker make(int channel, int number) {
  return [=](Owner& owner) { return std::make_unique<S>(owner, channel, number); };
}
// The two flags are adjacent bools, so the compiler will not notice if they are swapped:
// registered comes first, then 14-bit.
SourceMaker parameter(int channel, int number, bool isRegistered, bool is14Bit) {
  return [=](Owner& owner) {
    return std::make_unique<ParameterMessageSource>(owner, channel, number, isRegistered, is14Bit);
  };
}

struct MatchCase {
  std::string description;
  SourceMaker source;
  // Short, 14-bit CC and parameter number messages all convert to this type, so a row can name the
  // plain message.
  SourceValue value;
  bool matches;
  double controlValue;  // read only when it matches
};

class SourceMatching : public testing::TestWithParam<MatchCase> {};

TEST_P(SourceMatching, MatchesAndGivesTheControlValue) {
  RecordingOwner owner;
  const auto source = GetParam().source(owner);
  // Fatal, so that a source that wrongly matches or refuses is not asked for a control value.
  ASSERT_EQ(source->matches(GetParam().value), GetParam().matches);
  if (GetParam().matches) {
    // Quotients such as 64 / 127.0 have no exact binary form, hence the comparison with a small
    // tolerance.
    EXPECT_DOUBLE_EQ(source->toControlValue(GetParam().value), GetParam().controlValue);
  }
}

// Channel 0, parameter 130, value 64, neither registered nor 14-bit.
const MidiParameterNumberMessage nrpn130{0, 130, 64, false, false};

// Seven-bit values are divided by 127 and 14-bit values by 16383. The pitch wheel sends its low
// byte first, so 0x00, 0x40 is 0 + 64 * 128 = 8192. A channel or number of -1 matches any, except
// that a 14-bit CC source with number -1 matches nothing. Note-off gives 0 to a velocity source
// even with release velocity 64, while a note number source ignores it. A source also refuses the
// other resolution of its own kind: a 7-bit CC source does not take a 14-bit message, nor the
// reverse.
INSTANTIATE_TEST_SUITE_P(
    PerSourceKind, SourceMatching,
    testing::Values(
        MatchCase{"CcOnItsChannelAndNumber", cc(0, 7), shortMessage(0xB0, 7, 64), true, 64 / 127.0},
        MatchCase{"CcOnOtherChannel", cc(0, 7), shortMessage(0xB1, 7, 64), false, 0},
        MatchCase{"CcOnOtherNumber", cc(0, 7), shortMessage(0xB0, 8, 64), false, 0},
        MatchCase{"CcAnyChannel", cc(-1, 7), shortMessage(0xB5, 7, 127), true, 1.0},
        MatchCase{"CcAnyNumber", cc(0, -1), shortMessage(0xB0, 99, 0), true, 0.0},
        MatchCase{"CcIgnoresNoteWithSameBytes", cc(0, 7), shortMessage(0x90, 7, 64), false, 0},
        MatchCase{"CcSevenBitIgnores14BitMessage", cc(0, 7), Midi14BitCcMessage{0, 7, 100}, false, 0},
        MatchCase{"Cc14BitPair", cc14(0, 7), Midi14BitCcMessage{0, 7, 8192}, true, 8192 / 16383.0},
        MatchCase{"Cc14BitAnyChannel", cc14(-1, 7), Midi14BitCcMessage{9, 7, 16383}, true, 1.0},
        MatchCase{"Cc14BitIgnoresShortMessage", cc14(0, 7), shortMessage(0xB0, 7, 64), false, 0},
        MatchCase{"Cc14BitOtherNumber", cc14(0, 7), Midi14BitCcMessage{0, 8, 1}, false, 0},
        MatchCase{"Cc14BitOtherChannel", cc14(0, 7), Midi14BitCcMessage{1, 7, 1}, false, 0},
        MatchCase{"Cc14BitAnyNumberMatchesNothing", cc14(0, -1), Midi14BitCcMessage{0, 31, 1}, false, 0},
        MatchCase{"VelocityNoteOn", make<NoteVelocitySource>(0, 60), shortMessage(0x90, 60, 100), true, 100 / 127.0},
        MatchCase{"VelocityNoteOffGivesZero", make<NoteVelocitySource>(0, 60), shortMessage(0x80, 60, 64), true, 0.0},
        MatchCase{"VelocityOtherKey", make<NoteVelocitySource>(0, 60), shortMessage(0x90, 61, 100), false, 0},
        MatchCase{"VelocityAnyKey", make<NoteVelocitySource>(0, -1), shortMessage(0x90, 3, 127), true, 1.0},
        MatchCase{"NoteNumberNoteOn", make<NoteNumberSource>(0), shortMessage(0x90, 60, 100), true, 60 / 127.0},
        MatchCase{"NoteNumberVelocityZero", make<NoteNumberSource>(0), shortMessage(0x90, 60, 0), true, 60 / 127.0},
        MatchCase{"NoteNumberIgnoresNoteOff", make<NoteNumberSource>(0), shortMessage(0x80, 60, 0), false, 0},
        MatchCase{"PitchWheelCentre", make<PitchWheelSource>(0), shortMessage(0xE0, 0x00, 0x40), true, 8192 / 16383.0},
        MatchCase{"PitchWheelTop", make<PitchWheelSource>(0), shortMessage(0xE0, 0x7F, 0x7F), true, 1.0},
        MatchCase{"PitchWheelOtherChannel", make<PitchWheelSource>(0), shortMessage(0xE1, 0, 0x40), false, 0},
        MatchCase{"ChannelAfterTouch", make<ChannelAfterTouchSource>(3), shortMessage(0xD3, 50), true, 50 / 127.0},
        MatchCase{"ProgramChange", make<ProgramChangeSource>(-1), shortMessage(0xCF, 5), true, 5 / 127.0},
        MatchCase{"ProgramChangeIgnoresCc", make<ProgramChangeSource>(0), shortMessage(0xB0, 5), false, 0},
        MatchCase{"PolyAfterTouch", make<PolyphonicAfterTouchSource>(0, 60), shortMessage(0xA0, 60, 30), true,
                  30 / 127.0},
        MatchCase{"PolyAfterTouchOtherKey", make<PolyphonicAfterTouchSource>(0, 60), shortMessage(0xA0, 61, 30), false,
                  0},
        MatchCase{"PolyAfterTouchAllKeys", make<PolyphonicAfterTouchSource>(0, -1), shortMessage(0xA0, 1, 0), true, 0},
        MatchCase{"Nrpn", parameter(0, 130, false, false), nrpn130, true, 64 / 127.0},
        MatchCase{"NrpnAnyChannel", parameter(-1, 130, false, false),
                  MidiParameterNumberMessage{7, 130, 127, false, false}, true, 1.0},
        MatchCase{"Nrpn14Bit", parameter(0, 130, false, true), MidiParameterNumberMessage{0, 130, 16383, false, true},
                  true, 1.0},
        MatchCase{"NrpnIgnores14BitMessage", parameter(0, 130, false, false),
                  MidiParameterNumberMessage{0, 130, 64, false, true}, false, 0},
        MatchCase{"NrpnIgnoresRpn", parameter(0, 130, false, false),
                  MidiParameterNumberMessage{0, 130, 64, true, false}, false, 0},
        MatchCase{"NrpnIgnoresCc", parameter(0, 6, false, false), shortMessage(0xB0, 6, 64), false, 0}),
    [](const testing::TestParamInfo<MatchCase>& info) { return info.param.description; });

TEST(SourceMatchingOfNonChannelValues, DefaultValueAndSystemMessagesMatchNoSource) {
  RecordingOwner owner;
  // Channel and number are as open as each kind allows, so a refusal can come only from the kind
  // of message and not from a mismatched setting.
  const std::vector<SourceMaker> anyChannelSources = {cc(-1, -1),
                                                      make<NoteVelocitySource>(-1, -1),
                                                      make<NoteNumberSource>(-1),
                                                      make<PitchWheelSource>(-1),
                                                      make<ChannelAfterTouchSource>(-1),
                                                      make<ProgramChangeSource>(-1),
                                                      make<PolyphonicAfterTouchSource>(-1, -1),
                                                      parameter(-1, 0, false, false)};
  for (const auto& makeSource : anyChannelSources) {
    const auto source = makeSource(owner);
    // A default SourceValue carries no message at all.
    EXPECT_FALSE(source->matches(SourceValue())) << source->getLabel();
    // The low nibble of a system status is no channel; a source that took it for one would match
    // here.
    for (int status : {0x00, 0x7F, 0xF0, 0xF8, 0xFA, 0xFF}) {
      EXPECT_FALSE(source->matches(shortMessage(status, 0, 0))) << source->getLabel() << " status " << status;
    }
  }
}

TEST(SourceMatchingOfNonChannelValues, EveryByteValueIsHandledWithoutFault) {
  // MIDI is outside input: data bytes with bit 7 set must not lead to a fault in matching or control values.
  RecordingOwner owner;
  // Includes the three encoder characters and the 14-bit CC, because each decodes its data along a
  // different path.
  const std::vector<SourceMaker> anyChannelSources = {
      cc(-1, -1), cc(-1, -1, SourceCharacter::Encoder1), cc(-1, -1, SourceCharacter::Encoder2),
      cc(-1, -1, SourceCharacter::Encoder3), cc14(-1, 1), make<NoteVelocitySource>(-1, -1),
      make<NoteNumberSource>(-1), make<PitchWheelSource>(-1), make<ChannelAfterTouchSource>(-1),
      make<ProgramChangeSource>(-1), make<PolyphonicAfterTouchSource>(-1, -1)};
  for (const auto& makeSource : anyChannelSources) {
    const auto source = makeSource(owner);
    for (int status = 0; status < 256; ++status) {
      // 63 and 64 lie on either side of the encoders' turning points, 127 and 128 on either side
      // of the data byte limit, and 255 is the largest byte.
      for (int data : {0, 63, 64, 127, 128, 200, 255}) {
        const SourceValue value = shortMessage(status, data, data);
        if (source->matches(value)) {
          // Rules out NaN only; data bytes above 127 carry no promise about the range of the
          // result.
          EXPECT_FALSE(std::isnan(source->toControlValue(value)));
        }
        // Runs for statuses that do not match as well. The answer is ignored, as the point is that
        // the call returns without a fault.
        source->consumes(shortMessage(status, data, data));
      }
    }
  }
}

// One data byte and the signed number of steps it stands for under the given encoder character.
struct EncoderCase {
  SourceCharacter character;
  int dataByte2;
  double increments;
};

class EncoderDecoding : public testing::TestWithParam<EncoderCase> {};

TEST_P(EncoderDecoding, TurnsTheValueIntoAnIncrementCount) {
  RecordingOwner owner;
  CCValueSource source(owner, 0, 1, GetParam().character);
  // Tells the reader of the control value to treat it as a number of steps instead of a position
  // between 0 and 1.
  EXPECT_TRUE(source.emitsIncrements());
  // An exact comparison is fine here, since small whole numbers are exact in a double.
  EXPECT_EQ(source.toControlValue(shortMessage(0xB0, 1, GetParam().dataByte2)), GetParam().increments);
}

// Encoder1 is 7-bit two's complement: 127 - 128 = -1 and 64 - 128 = -64. Encoder2 counts from a
// centre of 64: 65 - 64 = 1 and 0 - 64 = -64. Encoder3 takes values up to 64 as they are and
// treats higher ones as 64 minus the value: 64 - 65 = -1 and 64 - 127 = -63. The rows sit at the
// ends of each range and at the change of sign, where a wrong boundary shows first.
INSTANTIATE_TEST_SUITE_P(
    ThreeTypes, EncoderDecoding,
    testing::Values(EncoderCase{SourceCharacter::Encoder1, 1, 1}, EncoderCase{SourceCharacter::Encoder1, 63, 63},
                    EncoderCase{SourceCharacter::Encoder1, 64, -64}, EncoderCase{SourceCharacter::Encoder1, 127, -1},
                    EncoderCase{SourceCharacter::Encoder1, 0, 0}, EncoderCase{SourceCharacter::Encoder2, 65, 1},
                    EncoderCase{SourceCharacter::Encoder2, 66, 2}, EncoderCase{SourceCharacter::Encoder2, 62, -2},
                    EncoderCase{SourceCharacter::Encoder2, 127, 63}, EncoderCase{SourceCharacter::Encoder2, 0, -64},
                    EncoderCase{SourceCharacter::Encoder2, 64, 0}, EncoderCase{SourceCharacter::Encoder3, 1, 1},
                    EncoderCase{SourceCharacter::Encoder3, 64, 64}, EncoderCase{SourceCharacter::Encoder3, 65, -1},
                    EncoderCase{SourceCharacter::Encoder3, 127, -63}, EncoderCase{SourceCharacter::Encoder3, 0, 0}));

TEST(CcCharacter, AbsoluteCharactersAndFourteenBitGiveNormalisedValues) {
  RecordingOwner owner;
  CCValueSource knob(owner, 0, 1, SourceCharacter::KnobOrFader);
  CCValueSource button(owner, 0, 1, SourceCharacter::Switch);
  CCValueSource fourteenBitEncoder(owner, 0, 1, SourceCharacter::Encoder2, true);
  EXPECT_FALSE(knob.emitsIncrements());
  // An Encoder2 source would read 66 as +2; the knob must give the plain fraction.
  EXPECT_DOUBLE_EQ(knob.toControlValue(shortMessage(0xB0, 1, 66)), 66 / 127.0);
  // A switch passes intermediate values through too, without snapping them to 0 or 1.
  EXPECT_DOUBLE_EQ(button.toControlValue(shortMessage(0xB0, 1, 62)), 62 / 127.0);
  // A 14-bit control is always a knob or fader, whatever character was chosen before.
  EXPECT_FALSE(fourteenBitEncoder.emitsIncrements());
  // The reported character follows the resolution as well, not the Encoder2 given to the
  // constructor.
  EXPECT_EQ(fourteenBitEncoder.getCharacter(), SourceCharacter::KnobOrFader);
}

struct ConsumeCase {
  std::string description;
  SourceMaker source;
  // A plain short message and not a SourceValue, because the question concerns the single parts
  // from which a composite message is assembled.
  IMidiMsg message;
  bool consumes;
};

class SourceConsumption : public testing::TestWithParam<ConsumeCase> {};

TEST_P(SourceConsumption, TakesOnlyThePartsOfItsCompositeMessages) {
  RecordingOwner owner;
  // The source is a temporary that lives to the end of this statement, which the owner outlasts.
  EXPECT_EQ(GetParam().source(owner)->consumes(GetParam().message), GetParam().consumes);
}

// A 14-bit CC source takes its own controller and the one 32 higher, so number 7 covers 7 and 39.
// A parameter number source takes the controllers that select a number and those that carry data,
// here 99, 100, 6 and 38. Even an NRPN source takes 100, which belongs to registered parameters.
// Channel checks still apply to both. Sources fed by single short messages consume nothing, not
// even a message they match, as the 7-bit CC row shows.
INSTANTIATE_TEST_SUITE_P(
    PerSourceKind, SourceConsumption,
    testing::Values(
        ConsumeCase{"Cc14BitMsb", cc14(0, 7), shortMessage(0xB0, 7, 64), true},
        ConsumeCase{"Cc14BitLsb", cc14(0, 7), shortMessage(0xB0, 39, 0), true},
        ConsumeCase{"Cc14BitOtherController", cc14(0, 7), shortMessage(0xB0, 8, 0), false},
        ConsumeCase{"Cc14BitOtherChannel", cc14(0, 7), shortMessage(0xB1, 7, 0), false},
        ConsumeCase{"Cc14BitAnyChannel", cc14(-1, 7), shortMessage(0xB4, 39, 0), true},
        ConsumeCase{"Cc14BitNotAControlChange", cc14(0, 7), shortMessage(0x90, 7, 1), false},
        // -1 + 32 would be controller 31: an "any" 14-bit source must not swallow it.
        ConsumeCase{"Cc14BitAnyNumberSwallowsNothing", cc14(0, -1), shortMessage(0xB0, 31, 1), false},
        ConsumeCase{"Cc14BitNumberAbove31SwallowsNothing", cc14(0, 40), shortMessage(0xB0, 72, 1), false},
        ConsumeCase{"Cc7BitNothing", cc(0, 7), shortMessage(0xB0, 7, 1), false},
        ConsumeCase{"NrpnNumberByte", parameter(0, 130, false, false), shortMessage(0xB0, 99, 1), true},
        ConsumeCase{"NrpnRpnNumberByte", parameter(0, 130, false, false), shortMessage(0xB0, 100, 1), true},
        ConsumeCase{"NrpnDataEntry", parameter(0, 130, false, false), shortMessage(0xB0, 6, 1), true},
        ConsumeCase{"NrpnDataLsb", parameter(0, 130, false, false), shortMessage(0xB0, 38, 1), true},
        ConsumeCase{"NrpnOtherController", parameter(0, 130, false, false), shortMessage(0xB0, 7, 1), false},
        ConsumeCase{"NrpnOtherChannel", parameter(0, 130, false, false), shortMessage(0xB1, 6, 1), false},
        ConsumeCase{"NoteVelocityNothing", make<NoteVelocitySource>(-1, -1), shortMessage(0x90, 6, 1), false}),
    [](const testing::TestParamInfo<ConsumeCase>& info) { return info.param.description; });

}  // namespace
}  // namespace tessaron
