/*
 * Checks what the MIDI source classes have in common: label, discrete range, equality, cloning and
 * change notification. Sources are described by maker functions that hold the constructor
 * arguments and receive the owner later, so static tables can list them before any owner exists.
 * The description table runs one test per row, while the clone test loops over its own list of
 * makers.
 */
#include <gtest/gtest.h>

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

namespace tessaron {
namespace {

using kestrum::MidiInputDevice;
using SourceMaker = std::function<std::unique_ptr<Source>(Owner&)>;

// Copies the arguments into the returned function, which can therefore outlive this call and build
// any number of sources. Trailing arguments left out here take the defaults of the constructor of
// S.
template <class S, class... Args>
SourceMaker make(Args... args) {
  return [=](Owner& owner) { return std::make_unique<S>(owner, args...); };
}

struct DescriptionCase {
  // Also becomes the last part of the test name, so it has to be unique within the table and may
  // hold only letters, digits and underscores by GoogleTest's rules.
  std::string description;
  SourceMaker source;
  std::string label;
  int valueCount;
  double minDiscrete;
  double maxDiscrete;
};

class SourceDescription : public testing::TestWithParam<DescriptionCase> {};

// In each row valueCount equals maxDiscrete - minDiscrete + 1, for example 8191 + 8192 + 1 = 16384
// for the pitch wheel and 960 for the tempo, which starts at 1.
TEST_P(SourceDescription, LabelAndDiscreteRange) {
  RecordingOwner owner;
  const auto source = GetParam().source(owner);
  EXPECT_EQ(source->getLabel(), GetParam().label);
  EXPECT_EQ(source->getValueCount(), GetParam().valueCount);
  EXPECT_EQ(source->getMinDiscreteValue(), GetParam().minDiscrete);
  EXPECT_EQ(source->getMaxDiscreteValue(), GetParam().maxDiscrete);
  // A source with a single value has equal ends, so there is no width to divide by and the result
  // must be 0. The transport row is such a case.
  EXPECT_DOUBLE_EQ(source->normalizeDiscreteValue(GetParam().maxDiscrete), GetParam().valueCount > 1 ? 1.0 : 0.0);
  EXPECT_DOUBLE_EQ(source->normalizeDiscreteValue(GetParam().minDiscrete), 0.0);
  // Holds for each row, whatever its value count and whether or not it is an encoder.
  EXPECT_EQ(source->getMaxIncrementCount(), 63);
}

// Channels are stored from 0 and shown from 1, so 15 reads as Channel 16, while CC, note and
// parameter numbers appear unchanged. In the rows that use it, -1 stands for any channel or
// number. An encoder character narrows a CC source to 64 values, but the 14-bit setting takes
// precedence: that row is also an Encoder1 and still has 16384.
INSTANTIATE_TEST_SUITE_P(
    EveryClass, SourceDescription,
    testing::Values(
        DescriptionCase{"Cc", make<CCValueSource>(0, 7), "CC value\nChannel 1\nCC number 7", 128, 0, 127},
        DescriptionCase{"CcAny", make<CCValueSource>(-1, -1), "CC value\nAny channel\nAny CC", 128, 0, 127},
        DescriptionCase{"CcEncoder", make<CCValueSource>(0, 7, SourceCharacter::Encoder1),
                        "CC value\nChannel 1\nCC number 7", 64, 0, 63},
        DescriptionCase{"Cc14Bit", make<CCValueSource>(15, 7, SourceCharacter::Encoder1, true),
                        "CC value\nChannel 16\nCC number 7", 16384, 0, 16383},
        DescriptionCase{"NoteVelocity", make<NoteVelocitySource>(0, 60), "Note velocity\nChannel 1\nNote number 60",
                        128, 0, 127},
        DescriptionCase{"NoteVelocityAny", make<NoteVelocitySource>(0, -1), "Note velocity\nChannel 1\nAny note", 128,
                        0, 127},
        DescriptionCase{"NoteNumber", make<NoteNumberSource>(1), "Note number\nChannel 2", 128, 0, 127},
        DescriptionCase{"PitchWheel", make<PitchWheelSource>(0), "Pitch wheel\nChannel 1", 16384, -8192, 8191},
        DescriptionCase{"ChannelAfterTouch", make<ChannelAfterTouchSource>(2), "Channel after touch\nChannel 3", 128, 0,
                        127},
        DescriptionCase{"ChannelAfterTouchAny", make<ChannelAfterTouchSource>(-1), "Channel after touch\nAny channel",
                        128, 0, 127},
        DescriptionCase{"ProgramChange", make<ProgramChangeSource>(0), "Program change\nChannel 1", 128, 0, 127},
        DescriptionCase{"PolyAfterTouch", make<PolyphonicAfterTouchSource>(0, 60),
                        "Poly after touch\nChannel 1\nNote number 60", 128, 0, 127},
        DescriptionCase{"PolyAfterTouchAll", make<PolyphonicAfterTouchSource>(0, -1),
                        "Poly after touch\nChannel 1\nAll notes", 128, 0, 127},
        DescriptionCase{"Nrpn", make<ParameterMessageSource>(0, 130, false, false), "NRPN\nChannel 1\nNumber 130", 128,
                        0, 127},
        DescriptionCase{"Rpn14Bit", make<ParameterMessageSource>(-1, 5, true, true), "RPN\nAny channel\nNumber 5",
                        16384, 0, 16383},
        DescriptionCase{"Tempo", make<MidiClockTempoSource>(), "MIDI clock\nTempo", 960, 1, 960},
        DescriptionCase{"TransportContinue",
                        make<MidiClockTransportSource>(boost::none, MidiClockTransportMessageType::Continue),
                        "MIDI clock\nContinue", 1, 0, 0}),
    [](const testing::TestParamInfo<DescriptionCase>& info) { return info.param.description; });

// The character is not part of a CC source's identity, but the 14-bit flag is. Several pairs share
// the same numbers and differ only in class, so comparing settings alone would wrongly match them.
// For the clock sources the input device counts too, and having none differs from having device 0.
TEST(SourceEquality, SameClassAndIdentifyingSettings) {
  RecordingOwner owner;
  EXPECT_TRUE(CCValueSource(owner, 0, 7, SourceCharacter::KnobOrFader)
                  .equals(CCValueSource(owner, 0, 7, SourceCharacter::Encoder2)));
  EXPECT_FALSE(CCValueSource(owner, 0, 7).equals(CCValueSource(owner, 0, 7, SourceCharacter::KnobOrFader, true)));
  EXPECT_FALSE(CCValueSource(owner, 0, 7).equals(CCValueSource(owner, 1, 7)));
  EXPECT_FALSE(CCValueSource(owner, 0, 7).equals(CCValueSource(owner, 0, 8)));
  EXPECT_FALSE(CCValueSource(owner, 0, 7).equals(NoteVelocitySource(owner, 0, 7)));
  EXPECT_FALSE(NoteVelocitySource(owner, 0, 7).equals(PolyphonicAfterTouchSource(owner, 0, 7)));
  EXPECT_FALSE(ProgramChangeSource(owner, 0).equals(ChannelAfterTouchSource(owner, 0)));
  EXPECT_FALSE(
      ParameterMessageSource(owner, 0, 1, false, false).equals(ParameterMessageSource(owner, 0, 1, true, false)));
  EXPECT_FALSE(
      ParameterMessageSource(owner, 0, 1, false, false).equals(ParameterMessageSource(owner, 0, 1, false, true)));
  EXPECT_TRUE(MidiClockTempoSource(owner).equals(MidiClockTempoSource(owner)));
  EXPECT_FALSE(MidiClockTempoSource(owner).equals(MidiClockTempoSource(owner, MidiInputDevice(0))));
  EXPECT_FALSE(MidiClockTempoSource(owner).equals(MidiClockTransportSource(owner)));
  EXPECT_FALSE(MidiClockTransportSource(owner, MidiInputDevice(1), MidiClockTransportMessageType::Start)
                   .equals(MidiClockTransportSource(owner, MidiInputDevice(1), MidiClockTransportMessageType::Stop)));
}

TEST(SourceClone, CopiesClassOwnerAndEverySetting) {
  RecordingOwner owner;
  // The numbers differ from row to row, and several rows use a character, flag or device other
  // than the simplest one, so a setting lost in cloning is likely to show.
  const std::vector<SourceMaker> sources{
      make<CCValueSource>(3, 9, SourceCharacter::Encoder3),
      make<CCValueSource>(3, 9, SourceCharacter::KnobOrFader, true),
      make<NoteVelocitySource>(1, 2),
      make<NoteNumberSource>(4),
      make<PitchWheelSource>(5),
      make<ChannelAfterTouchSource>(6),
      make<ProgramChangeSource>(7),
      make<ParameterMessageSource>(8, 300, true, true),
      make<PolyphonicAfterTouchSource>(9, 10),
      make<MidiClockTempoSource>(MidiInputDevice(3)),
      make<MidiClockTransportSource>(MidiInputDevice(4), MidiClockTransportMessageType::Continue)};
  for (const auto& makeSource : sources) {
    const auto original = makeSource(owner);
    const auto copy = original->clone();
    EXPECT_TRUE(copy->equals(*original)) << original->getLabel();
    // Needed beside equals, which ignores the character. The JSON comparison then covers the
    // settings as they are saved.
    EXPECT_EQ(copy->getCharacter(), original->getCharacter()) << original->getLabel();
    EXPECT_EQ(copy->toJson(), original->toJson()) << original->getLabel();
    // Compares addresses: the clone must refer to the same owner object, not to an equal one.
    EXPECT_EQ(&copy->getOwner(), &owner);
  }
}

TEST(SourceChanges, EverySettingNotifiesAndTheCopyHasNoObservers) {
  RecordingOwner owner;
  CCValueSource source(owner);
  int changes = 0;
  source.changed().subscribe([&](bool) { ++changes; });
  // Taken after the subscription, so a clone that carried observers along would raise the count
  // when it is changed below.
  const auto copy = source.clone();
  source.channel.set(1);
  source.number.set(2);
  source.is14Bit.set(true);
  source.character.set(SourceCharacter::Switch);
  // Repeats the stored value and must not notify, which leaves four changes from five calls.
  source.character.set(SourceCharacter::Switch);
  EXPECT_EQ(changes, 4);
  // clone returns the base type, so the cast is needed to reach the channel. It is valid because
  // the original is a CCValueSource. The count staying at 4 shows that the copy reports to nobody
  // here.
  static_cast<CCValueSource&>(*copy).channel.set(5);
  EXPECT_EQ(changes, 4);

  MidiClockTransportSource transport(owner);
  int transportChanges = 0;
  transport.changed().subscribe([&](bool) { ++transportChanges; });
  transport.inputDevice.set(MidiInputDevice(1));
  transport.message.set(MidiClockTransportMessageType::Stop);
  EXPECT_EQ(transportChanges, 2);
}

}  // namespace
}  // namespace tessaron
