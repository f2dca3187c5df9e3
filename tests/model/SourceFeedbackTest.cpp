/*
 * Sends control values out through sources and checks the MIDI messages that reach the owner. Each
 * table row holds a maker with its constructor arguments already bound; the test body supplies the
 * owner, calls sendFeedback and reads the result back from that RecordingOwner. Rows without
 * expected messages cover values and settings with no valid MIDI form, and source kinds that give
 * no feedback. The last test checks the text shown for the same discrete values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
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

using kestrum::MidiMessage;
using SourceMaker = std::function<std::unique_ptr<Source>(Owner&)>;

// Captures by value, because the maker runs long after this call has returned.
SourceMaker cc(int channel, int number, SourceCharacter character = SourceCharacter::KnobOrFader,
               bool is14Bit = false) {
  return [=](Owner& owner) { return std::make_unique<CCValueSource>(owner, channel, number, character, is14Bit); };
}
// S must be named at the call, while the argument types are deduced. The arguments are copied into
// the lambda, so one template serves constructors of different lengths.
template <class S, class... Args>
SourceMaker make(Args... args) {
  return [=](Owner& owner) { return std::make_unique<S>(owner, args...); };
}

MidiMessage message(int status, int data1, int data2) { return MidiMessage(status, data1, data2, 0); }

struct FeedbackCase {
  // Becomes part of the test name, so it must be unique and purely alphanumeric.
  std::string description;
  SourceMaker source;
  // Nominally 0 to 1, but some rows leave that range or use NaN.
  double value;
  std::vector<MidiMessage> sent;  // empty: nothing is sent
};

class SourceFeedback : public testing::TestWithParam<FeedbackCase> {};

TEST_P(SourceFeedback, SendsTheMessagesOfItsKind) {
  RecordingOwner owner;
  const auto source = GetParam().source(owner);
  source->sendFeedback(GetParam().value);
  const auto& expected = GetParam().sent;
  // Has to return here, since the checks below read the first feedback and the first expected
  // message.
  if (expected.empty()) {
    EXPECT_TRUE(owner.getFeedback().empty());
    return;
  }
  // A 14-bit pair must arrive as one feedback holding two messages, not as two feedbacks. The
  // check is fatal because front() on an empty container is undefined.
  ASSERT_EQ(owner.getFeedback().size(), 1u);
  const auto& feedback = owner.getFeedback().front();
  EXPECT_EQ(feedback.getSource(), source.get());
  EXPECT_EQ(feedback.getMessages()[0], expected[0]);
  // A single message leaves the second one empty, which is never sent.
  EXPECT_EQ(feedback.getMessages()[1], expected.size() > 1 ? expected[1] : MidiMessage::empty());
}

// NaN compares false with everything, so clamping by comparison alone may let it through; it
// therefore gets rows of its own.
const double nan = std::numeric_limits<double>::quiet_NaN();

// Seven-bit values scale by 127 and round up at the half: 0.5 gives 63.5, sent as 64. A 14-bit CC
// scales by 16383, so 0.5 gives 8192, split into 64 * 128 + 0; the low part goes to the controller
// 32 higher, 31 + 32 = 63. The pitch wheel rounds the same half down to 8191 = 63 * 128 + 127 and
// sends the low byte first, hence 0x7F, 0x3F. Encoder characters top out at 63. Out-of-range
// values are clamped, whereas a channel or number of -1 leaves no concrete address to send to.
INSTANTIATE_TEST_SUITE_P(
    PerSourceKind, SourceFeedback,
    testing::Values(
        FeedbackCase{"CcTop", cc(0, 7), 1.0, {message(0xB0, 7, 127)}},
        FeedbackCase{"CcHalfRoundsUp", cc(2, 7), 0.5, {message(0xB2, 7, 64)}},
        FeedbackCase{"CcEncoderTopIs63", cc(0, 7, SourceCharacter::Encoder1), 1.0, {message(0xB0, 7, 63)}},
        FeedbackCase{"Cc14BitTop",
                     cc(0, 7, SourceCharacter::KnobOrFader, true),
                     1.0,
                     {message(0xB0, 7, 127), message(0xB0, 39, 127)}},
        FeedbackCase{"Cc14BitHalf",
                     cc(1, 31, SourceCharacter::KnobOrFader, true),
                     0.5,
                     {message(0xB1, 31, 64), message(0xB1, 63, 0)}},
        FeedbackCase{"NoteVelocityZeroIsNoteOn", make<NoteVelocitySource>(1, 60), 0.0, {message(0x91, 60, 0)}},
        FeedbackCase{"NoteNumber", make<NoteNumberSource>(0), 1.0, {message(0x90, 127, 127)}},
        FeedbackCase{"PitchWheelBottom", make<PitchWheelSource>(0), 0.0, {message(0xE0, 0x00, 0x00)}},
        FeedbackCase{"PitchWheelTop", make<PitchWheelSource>(0), 1.0, {message(0xE0, 0x7F, 0x7F)}},
        FeedbackCase{"PitchWheelHalfIs8191", make<PitchWheelSource>(0), 0.5, {message(0xE0, 0x7F, 0x3F)}},
        FeedbackCase{"ChannelAfterTouch", make<ChannelAfterTouchSource>(15), 1.0, {message(0xDF, 127, 0)}},
        FeedbackCase{"ProgramChange", make<ProgramChangeSource>(0), 0.0, {message(0xC0, 0, 0)}},
        FeedbackCase{"PolyAfterTouch", make<PolyphonicAfterTouchSource>(0, 60), 1.0, {message(0xA0, 60, 127)}},
        // Values from a mode may leave 0..1; the data bytes must still be data bytes.
        FeedbackCase{"CcAboveRangeIsClamped", cc(0, 7), 1.5, {message(0xB0, 7, 127)}},
        FeedbackCase{"CcBelowRangeIsClamped", cc(0, 7), -0.5, {message(0xB0, 7, 0)}},
        FeedbackCase{"EncoderAboveRangeIsClamped", cc(0, 7, SourceCharacter::Encoder2), 3.0, {message(0xB0, 7, 63)}},
        FeedbackCase{"Cc14BitAboveRangeIsClamped",
                     cc(0, 7, SourceCharacter::KnobOrFader, true),
                     1e300,
                     {message(0xB0, 7, 127), message(0xB0, 39, 127)}},
        FeedbackCase{"PitchWheelAboveRangeIsClamped", make<PitchWheelSource>(0), 2.0, {message(0xE0, 0x7F, 0x7F)}},
        FeedbackCase{"PitchWheelBelowRangeIsClamped", make<PitchWheelSource>(0), -2.0, {message(0xE0, 0, 0)}},
        FeedbackCase{"NoteNumberInfinityIsClamped",
                     make<NoteNumberSource>(0),
                     std::numeric_limits<double>::infinity(),
                     {message(0x90, 127, 127)}},
        FeedbackCase{"NanSendsNothing", cc(0, 7), nan, {}},
        FeedbackCase{"PitchWheelNanSendsNothing", make<PitchWheelSource>(0), nan, {}},
        FeedbackCase{"AnyChannelSendsNothing", cc(-1, 7), 1.0, {}},
        FeedbackCase{"AnyNumberSendsNothing", cc(0, -1), 1.0, {}},
        FeedbackCase{"AnyKeySendsNothing", make<NoteVelocitySource>(0, -1), 1.0, {}},
        FeedbackCase{"AllKeysSendsNothing", make<PolyphonicAfterTouchSource>(0, -1), 1.0, {}},
        FeedbackCase{"PitchWheelAnyChannelSendsNothing", make<PitchWheelSource>(-1), 1.0, {}},
        FeedbackCase{"ChannelOutsideMidiSendsNothing", make<ProgramChangeSource>(20), 1.0, {}},
        FeedbackCase{"NumberOutsideMidiSendsNothing", cc(0, 200), 1.0, {}},
        // Controller 40 + 32 would not be a controller.
        FeedbackCase{"Cc14BitNumberAbove31SendsNothing", cc(0, 40, SourceCharacter::KnobOrFader, true), 1.0, {}},
        FeedbackCase{"NrpnSendsNothing", make<ParameterMessageSource>(0, 130, false, false), 1.0, {}},
        FeedbackCase{"TempoSendsNothing", make<MidiClockTempoSource>(kestrum::MidiInputDevice(1)), 1.0, {}},
        FeedbackCase{"TransportSendsNothing", make<MidiClockTransportSource>(kestrum::MidiInputDevice(1)), 1.0, {}}),
    [](const testing::TestParamInfo<FeedbackCase>& info) { return info.param.description; });

TEST(ChannelSourceValueText, ShowsTheDiscreteValue) {
  RecordingOwner owner;
  PitchWheelSource pitchWheel(owner, 0);
  // Hides the maker function of the same name within this test.
  CCValueSource cc(owner, 0, 7);
  // The text is the 14-bit value minus 8192, so the ends are 0 - 8192 and 16383 - 8192. The half
  // gives 8191 - 8192 = -1, in line with the feedback rounding.
  EXPECT_EQ(pitchWheel.formatValue(0.0), "-8192");
  EXPECT_EQ(pitchWheel.formatValue(1.0), "8191");
  EXPECT_EQ(pitchWheel.formatValue(0.5), "-1");
  EXPECT_EQ(cc.formatValue(0.5), "64");
  // NaN still needs some text and shows as 0, although as feedback it sends nothing.
  EXPECT_EQ(cc.formatValue(nan), "0");
}

}  // namespace
}  // namespace tessaron
