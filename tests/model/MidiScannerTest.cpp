/*
 * Feeds sequences of short messages to the two scanners that assemble parameter number messages
 * and 14-bit control changes, and checks the way back from a composed message to its short
 * messages. A scanner remembers bytes per channel between calls of feed and answers with an empty
 * message until one is complete. The order of the messages therefore matters, and the sequences
 * are written as steps that run through a single scanner. Composed numbers and values are made of
 * 7-bit halves, as high x 128 + low.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tessaron/model/Midi14BitCcScanner.h"
#include "tessaron/model/MidiParameterNumberMessageScanner.h"
#include "tests/support/model/ShortMessage.h"

namespace tessaron {
namespace {

// One step of a sequence: a control change (channel, controller, value), or a reset of the scanner.
struct Step {
  int channel;
  int controller;
  int value;
};
// Channel -1 lies outside the real channels 0 to 15, so this marker cannot be mistaken for a
// control change.
const Step reset{-1, -1, -1};

// One scanner takes all the steps, so what it remembers carries over from step to step. Only
// completed messages are collected, in order; a sequence that completes nothing gives an empty
// vector.
template <class Scanner, class Message>
std::vector<Message> scan(const std::vector<Step>& steps) {
  Scanner scanner;
  std::vector<Message> completed;
  for (const auto& step : steps) {
    if (step.channel == -1) {
      scanner.reset();
      continue;
    }
    // The channel is the low half of the status byte: channel 4 gives 0xB4.
    const auto message = scanner.feed(shortMessage(0xB0 | step.channel, step.controller, step.value));
    if (!message.isEmpty()) {
      completed.push_back(message);
    }
  }
  return completed;
}

struct ParameterNumberCase {
  std::string description;
  std::vector<Step> steps;
  // The fields are channel, number, value, whether the number is a registered one, and whether the
  // value has 14 bits. In the first case 99 brings 1 and 98 brings 2, which makes number 1 x 128 +
  // 2 = 130.
  std::vector<MidiParameterNumberMessage> completed;
};

class ParameterNumberScanning : public testing::TestWithParam<ParameterNumberCase> {};

// Controllers 99 and 98 carry the halves of a non-registered number, 101 and 100 those of a
// registered one, 38 the low half of the value and 6 the high half. Only 6 completes a message, so
// 38 has to come before it: 16 on 38 and then 1 on 6 gives 1 x 128 + 16 = 144. A further 2 on 6
// reuses the 16 and gives 272.
TEST_P(ParameterNumberScanning, CompletesMessagesPerChannel) {
  // The extra parentheses keep the macro from taking the comma between the template arguments as
  // its own.
  EXPECT_EQ((scan<MidiParameterNumberMessageScanner, MidiParameterNumberMessage>(GetParam().steps)),
            GetParam().completed);
}

// The description becomes part of the test's name, so it has to be unique and made of letters and
// digits. In NumberByteClearsTheDataLsb the second 100 drops the 16 kept from 38, so the 1 on 6
// gives the 7-bit value 1 and not 144.
INSTANTIATE_TEST_SUITE_P(
    Sequences, ParameterNumberScanning,
    testing::Values(
        ParameterNumberCase{"NrpnKeepsItsNumberForFurtherDataEntries",
                            {{0, 99, 1}, {0, 98, 2}, {0, 6, 64}, {0, 6, 65}},
                            {{0, 130, 64, false, false}, {0, 130, 65, false, false}}},
        ParameterNumberCase{"RpnDataLsbIsKeptAndReused",
                            {{4, 101, 0}, {4, 100, 0}, {4, 38, 16}, {4, 6, 1}, {4, 6, 2}},
                            {{4, 0, 144, true, true}, {4, 0, 272, true, true}}},
        ParameterNumberCase{"NumberByteClearsTheDataLsb",
                            {{0, 101, 0}, {0, 100, 0}, {0, 38, 16}, {0, 100, 1}, {0, 6, 1}},
                            {{0, 1, 1, true, false}}},
        ParameterNumberCase{"DataEntryBeforeBothNumberBytesGivesNothing", {{0, 6, 1}, {0, 99, 0}, {0, 6, 1}}, {}},
        ParameterNumberCase{
            "LastNumberByteDecidesRegistered", {{0, 99, 0}, {0, 100, 5}, {0, 6, 1}}, {{0, 5, 1, true, false}}},
        ParameterNumberCase{
            "HighestNumber", {{15, 99, 127}, {15, 98, 127}, {15, 6, 127}}, {{15, 16383, 127, false, false}}},
        ParameterNumberCase{"ChannelsAreIndependent",
                            {{0, 99, 0}, {1, 98, 1}, {0, 6, 1}, {1, 99, 0}, {1, 6, 5}, {0, 98, 3}, {0, 6, 7}},
                            {{1, 1, 5, false, false}, {0, 3, 7, false, false}}},
        ParameterNumberCase{"OtherControllersChangeNothing",
                            {{0, 99, 1}, {0, 7, 1}, {0, 98, 2}, {0, 39, 9}, {0, 6, 3}},
                            {{0, 130, 3, false, false}}},
        ParameterNumberCase{"ResetForgetsNumberAndDataLsb",
                            {{0, 99, 1}, {0, 98, 2}, {0, 38, 5}, reset, {0, 6, 3}, {0, 99, 0}, {0, 98, 1}, {0, 6, 3}},
                            {{0, 1, 3, false, false}}}),
    [](const testing::TestParamInfo<ParameterNumberCase>& info) { return info.param.description; });

struct FourteenBitCase {
  std::string description;
  std::vector<Step> steps;
  // The fields are channel, number of the controller with the high half, and value.
  std::vector<Midi14BitCcMessage> completed;
};

class FourteenBitScanning : public testing::TestWithParam<FourteenBitCase> {};

// The high half comes on a controller from 0 to 31 and the low half, which completes the message,
// 32 above it. So 16 on controller 1 and 5 on 33 give 16 x 128 + 5 = 2053.
TEST_P(FourteenBitScanning, PairsMsbAndLsbPerChannel) {
  EXPECT_EQ((scan<Midi14BitCcScanner, Midi14BitCcMessage>(GetParam().steps)), GetParam().completed);
}

// A channel remembers only its latest high half. In NewMsbReplacesTheOldOne controller 2 displaces
// controller 1, so the low half on 33 finds no partner and nothing completes.
INSTANTIATE_TEST_SUITE_P(
    Sequences, FourteenBitScanning,
    testing::Values(
        FourteenBitCase{"MsbIsKeptForFurtherLsbs", {{3, 1, 16}, {3, 33, 5}, {3, 33, 6}}, {{3, 1, 2053}, {3, 1, 2054}}},
        FourteenBitCase{"NewMsbReplacesTheOldOne", {{0, 1, 16}, {0, 2, 0}, {0, 33, 7}}, {}},
        FourteenBitCase{"LsbWithoutMsbGivesNothing", {{0, 33, 7}}, {}},
        FourteenBitCase{"ChannelsAreIndependent",
                        {{0, 1, 16}, {1, 33, 5}, {1, 1, 2}, {0, 33, 1}, {1, 33, 0}},
                        {{0, 1, 2049}, {1, 1, 256}}},
        FourteenBitCase{"ControllersFrom64OnChangeNothing", {{0, 1, 16}, {0, 70, 1}, {0, 33, 5}}, {{0, 1, 2053}}},
        FourteenBitCase{"DataEntryPairs", {{0, 6, 1}, {0, 38, 2}}, {{0, 6, 130}}},
        FourteenBitCase{"HighestValue", {{15, 31, 127}, {15, 63, 127}}, {{15, 31, 16383}}},
        FourteenBitCase{"ResetForgetsTheMsb", {{0, 1, 16}, reset, {0, 33, 5}}, {}}),
    [](const testing::TestParamInfo<FourteenBitCase>& info) { return info.param.description; });

TEST(MidiScanners, IgnoreEverythingButControlChanges) {
  MidiParameterNumberMessageScanner parameterNumbers;
  Midi14BitCcScanner fourteenBit;
  // Both scanners are brought to the point where one control change is lacking: 6 for the first,
  // 33 for the second. An empty answer below is thus due to the status and not to missing bytes.
  parameterNumbers.feed(shortMessage(0xB0, 99, 1));
  parameterNumbers.feed(shortMessage(0xB0, 98, 2));
  fourteenBit.feed(shortMessage(0xB0, 1, 2));
  for (int status : {0x80, 0x90, 0xA0, 0xC0, 0xD0, 0xE0, 0xF0, 0xF8, 0x00}) {
    EXPECT_TRUE(parameterNumbers.feed(shortMessage(status, 6, 1)).isEmpty()) << status;
    EXPECT_TRUE(fourteenBit.feed(shortMessage(status, 33, 1)).isEmpty()) << status;
  }
}

TEST(MidiScanners, SurviveEveryByteValue) {
  // MIDI is outside input: any bytes, including data bytes with bit 7 set, must be handled without fault. Whatever
  // comes, only a control change completes a message, on its own channel, with the controller that completes it;
  // and afterwards every channel still assembles well-formed messages.
  MidiParameterNumberMessageScanner parameterNumbers;
  Midi14BitCcScanner fourteenBit;
  // The scanners are not reset in these loops, so the bytes also meet whatever state the earlier
  // ones left behind.
  for (int status = 0; status < 256; ++status) {
    // These are the controllers that mean something to a scanner, the edges of the ranges, and
    // values with bit 7 set: 134 is 6 + 128 and 161 is 33 + 128. A scanner that masked that bit
    // away would complete a message on them and fail the checks.
    for (int data1 : {0, 1, 6, 31, 33, 38, 63, 98, 99, 100, 101, 127, 128, 134, 161, 255}) {
      for (int data2 : {0, 127, 128, 255}) {
        const IMidiMsg message = shortMessage(status, data1, data2);
        const bool controlChange = (status & 0xF0) == 0xB0;
        const std::string bytes = testing::PrintToString(std::vector<int>{status, data1, data2});
        const MidiParameterNumberMessage parameterNumber = parameterNumbers.feed(message);
        if (!parameterNumber.isEmpty()) {
          EXPECT_TRUE(controlChange && data1 == 6) << bytes;
          EXPECT_EQ(parameterNumber.getChannel(), status & 0x0F) << bytes;
        }
        const Midi14BitCcMessage cc = fourteenBit.feed(message);
        if (!cc.isEmpty()) {
          EXPECT_TRUE(controlChange && data1 >= 32 && data1 < 64) << bytes;
          EXPECT_EQ(cc.getChannel(), status & 0x0F) << bytes;
          EXPECT_EQ(cc.getNumber(), data1 - 32) << bytes;
        }
      }
    }
  }
  // There is no reset here either. The two number bytes must displace any number left over and
  // clear a kept low half, or the value 3 would come out as a 14-bit one.
  for (int channel = 0; channel < 16; ++channel) {
    SCOPED_TRACE(channel);
    parameterNumbers.feed(shortMessage(0xB0 | channel, 99, 1));
    parameterNumbers.feed(shortMessage(0xB0 | channel, 98, 2));
    EXPECT_EQ(parameterNumbers.feed(shortMessage(0xB0 | channel, 6, 3)),
              (MidiParameterNumberMessage{channel, 130, 3, false, false}));
    fourteenBit.feed(shortMessage(0xB0 | channel, 7, 1));
    EXPECT_EQ(fourteenBit.feed(shortMessage(0xB0 | channel, 39, 2)), (Midi14BitCcMessage{channel, 7, 130}));
  }
}

TEST(CompositeMessages, TurnBackIntoTheirShortMessages) {
  // 300 is 2 x 128 + 44 and 1000 is 7 x 128 + 104. The low half of the value goes out before the
  // high half, because the scanner completes a message on controller 6.
  const auto nrpn14 = MidiParameterNumberMessage{2, 300, 1000, false, true}.toShortMessages();
  EXPECT_EQ(nrpn14[0], shortMessage(0xB2, 99, 2));
  EXPECT_EQ(nrpn14[1], shortMessage(0xB2, 98, 44));
  EXPECT_EQ(nrpn14[2], shortMessage(0xB2, 38, 104));
  EXPECT_EQ(nrpn14[3], shortMessage(0xB2, 6, 7));

  // A 7-bit value needs no message on controller 38, so the fourth place stays a default message.
  const auto rpn7 = MidiParameterNumberMessage{2, 300, 100, true, false}.toShortMessages();
  EXPECT_EQ(rpn7[0], shortMessage(0xB2, 101, 2));
  EXPECT_EQ(rpn7[1], shortMessage(0xB2, 100, 44));
  EXPECT_EQ(rpn7[2], shortMessage(0xB2, 6, 100));
  EXPECT_EQ(rpn7[3], IMidiMsg{});

  const auto cc14 = Midi14BitCcMessage{3, 1, 2053}.toShortMessages();
  EXPECT_EQ(cc14[0], shortMessage(0xB3, 1, 16));
  EXPECT_EQ(cc14[1], shortMessage(0xB3, 33, 5));
  EXPECT_EQ(cc14[2], IMidiMsg{});
  EXPECT_EQ(cc14[3], IMidiMsg{});
}

TEST(CompositeMessages, ScannedMessagesSurviveTheRoundTrip) {
  MidiParameterNumberMessageScanner scanner;
  const MidiParameterNumberMessage original{5, 9000, 12345, true, true};
  MidiParameterNumberMessage scanned;
  for (const auto& message : original.toShortMessages()) {
    // Status 0 marks an unused place. This 14-bit message fills all four, and only the last one
    // completes it, so scanned ends up with the full result.
    if (message.status != 0) {
      scanned = scanner.feed(message);
    }
  }
  EXPECT_EQ(scanned, original);
}

}  // namespace
}  // namespace tessaron
