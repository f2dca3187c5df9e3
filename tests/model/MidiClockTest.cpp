/*
 * Checks the parts that turn MIDI clock into control values, each on its own: the averaging of
 * tempo samples, the matching of tempo and transport messages by device and kind, their conversion
 * to the range 0 to 1, and the choice of a transport type from a status byte. The sources are
 * built on a recording owner and asked directly, without a mapping around them. The averager is
 * the one part here whose result depends on earlier calls.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tessaron/model/MidiClockTempoSource.h"
#include "tessaron/model/MidiClockTransportSource.h"
#include "tessaron/model/TempoAverager.h"
#include "tests/support/model/RecordingOwner.h"
#include "tests/support/model/ShortMessage.h"

namespace tessaron {
namespace {

using kestrum::MidiInputDevice;

TEST(TempoAverager, AveragesPlainlyUntilTheWindowIsFullThenExponentially) {
  TempoAverager averager(3);
  const std::vector<double> samples{100, 110, 120, 130};
  // Until the window of 3 is full the value is -1, which means that there is no average yet. The
  // third sample gives (100 + 110 + 120) / 3 = 110. After that a sample moves the value by 2 /
  // (window + 1) of its distance, here a half.
  const std::vector<double> values{-1, -1, 110, 120};  // 110 + 2/4 x (130 - 110)
  for (std::size_t i = 0; i < samples.size(); ++i) {
    averager.feed(samples[i]);
    EXPECT_DOUBLE_EQ(averager.getValue(), values[i]) << "after sample " << i + 1;
    // The count is not capped at the window: it is 4 after the fourth sample.
    EXPECT_EQ(averager.getSampleCount(), i + 1);
  }
}

TEST(TempoAverager, FirstValueOfTheInstanceWindowIsThePlainMean) {
  TempoAverager averager(96);
  // The 95 samples are 48 of 119 and 47 of 121. The last 121 evens them out, so the plain mean is
  // exactly 120; a weighted one would lean towards the later samples.
  for (int i = 0; i < 95; ++i) {
    averager.feed(i % 2 == 0 ? 119 : 121);
    ASSERT_EQ(averager.getValue(), -1);
  }
  averager.feed(121);
  EXPECT_DOUBLE_EQ(averager.getValue(), 120);
}

TEST(MidiClockSources, MatchOnlyMessagesOfTheirOwnDevice) {
  RecordingOwner owner;
  const MidiClockTempoMessage tempoFrom2{MidiInputDevice(2), 120};
  const MidiClockTempoMessage tempoFrom3{MidiInputDevice(3), 120};
  const MidiClockTransportMessage startFrom2{MidiInputDevice(2), MidiClockTransportMessageType::Start};
  const MidiClockTransportMessage startFrom3{MidiInputDevice(3), MidiClockTransportMessageType::Start};

  MidiClockTempoSource tempo(owner, MidiInputDevice(2));
  MidiClockTempoSource tempoWithoutDevice(owner);
  MidiClockTransportSource start(owner, MidiInputDevice(2), MidiClockTransportMessageType::Start);
  MidiClockTransportSource startWithoutDevice(owner);

  EXPECT_TRUE(tempo.matches(tempoFrom2));
  EXPECT_FALSE(tempo.matches(tempoFrom3));
  EXPECT_FALSE(tempo.matches(startFrom2));
  // A source without a device matches nothing; the missing device does not stand for any device.
  EXPECT_FALSE(tempoWithoutDevice.matches(tempoFrom2));
  EXPECT_TRUE(start.matches(startFrom2));
  EXPECT_FALSE(start.matches(startFrom3));
  EXPECT_FALSE(start.matches(tempoFrom2));
  EXPECT_FALSE(startWithoutDevice.matches(startFrom2));
  // The status bytes of a raw clock tick and a raw start are refused even though they concern the
  // clock: these sources react only to the composed messages, which carry their device.
  for (const Source* source : std::vector<const Source*>{&tempo, &start}) {
    EXPECT_FALSE(source->matches(shortMessage(0xF8)));
    EXPECT_FALSE(source->matches(shortMessage(0xFA)));
    EXPECT_TRUE(source->hasInputDevice());
    EXPECT_FALSE(source->hasChannel());
  }
}

TEST(MidiClockSources, TransportMatchesOnlyItsMessageAndGivesOne) {
  RecordingOwner owner;
  MidiClockTransportSource stop(owner, MidiInputDevice(1), MidiClockTransportMessageType::Stop);
  const MidiClockTransportMessage stopMessage{MidiInputDevice(1), MidiClockTransportMessageType::Stop};
  // The device is right in both messages, so the type alone decides.
  EXPECT_FALSE(stop.matches(MidiClockTransportMessage{MidiInputDevice(1), MidiClockTransportMessageType::Start}));
  EXPECT_FALSE(stop.matches(MidiClockTransportMessage{MidiInputDevice(1), MidiClockTransportMessageType::Continue}));
  ASSERT_TRUE(stop.matches(stopMessage));
  EXPECT_EQ(stop.toControlValue(stopMessage), 1.0);
  // The text is "1" even for 0.3, because it does not depend on the value passed in.
  EXPECT_EQ(stop.formatValue(0.3), "1");
  EXPECT_EQ(stop.getLabel(), "MIDI clock\nStop");
  EXPECT_EQ(stop.getCharacter(), SourceCharacter::Switch);
}

TEST(MidiClockSources, TempoIsNormalisedLikeReaperTempo) {
  RecordingOwner owner;
  MidiClockTempoSource tempo(owner, MidiInputDevice(0));
  // The range runs linearly from 1 to 960 BPM, so 120 becomes (120 - 1) / (960 - 1) = 119 / 959.
  // Tempos outside it are clamped: 0.5 gives 0 and 2000 gives 1.
  EXPECT_DOUBLE_EQ(tempo.toControlValue(MidiClockTempoMessage{MidiInputDevice(0), 120}), 119.0 / 959.0);
  EXPECT_DOUBLE_EQ(tempo.toControlValue(MidiClockTempoMessage{MidiInputDevice(0), 0.5}), 0.0);
  EXPECT_DOUBLE_EQ(tempo.toControlValue(MidiClockTempoMessage{MidiInputDevice(0), 2000}), 1.0);
  EXPECT_EQ(tempo.formatValue(119.0 / 959.0), "120.00");
  EXPECT_EQ(tempo.formatValue(1.0), "960.00");
  EXPECT_EQ(tempo.formatValue(0.0), "1.00");
  // A discrete value is taken as a tempo in BPM, so the ends of the range, 1 and 960, map to 0 and
  // 1.
  EXPECT_DOUBLE_EQ(tempo.normalizeDiscreteValue(1), 0.0);
  EXPECT_DOUBLE_EQ(tempo.normalizeDiscreteValue(960), 1.0);
  EXPECT_EQ(tempo.getLabel(), "MIDI clock\nTempo");
}

TEST(MidiClockTransportMessageType, ComesFromTheTransportStatusBytesOnly) {
  EXPECT_EQ(midiClockTransportMessageTypeFromStatusByte(0xFA), MidiClockTransportMessageType::Start);
  EXPECT_EQ(midiClockTransportMessageTypeFromStatusByte(0xFB), MidiClockTransportMessageType::Continue);
  EXPECT_EQ(midiClockTransportMessageTypeFromStatusByte(0xFC), MidiClockTransportMessageType::Stop);
  // 0xF9 and 0xFD lie directly beside the accepted bytes 0xFA to 0xFC, so a range that is off by
  // one would show here.
  for (int status : {0x00, 0xF8, 0xF9, 0xFD, 0xFF}) {
    try {
      midiClockTransportMessageTypeFromStatusByte(static_cast<std::uint8_t>(status));
      ADD_FAILURE() << "no failure for " << status;
    } catch (const std::logic_error& error) {
      EXPECT_STREQ(error.what(), "Invalid MIDI clock transport message type byte");
    }
  }
}

}  // namespace
}  // namespace tessaron
