/*
 * Writes sources to JSON, reads them back and checks which objects are refused and with what
 * error. The round trip goes from a source to text and through sourceFromJson to a second source
 * that must equal the first. The failure table feeds broken objects to the same reader and
 * compares the exception text. The remaining tests pin the lenient side: truncation, defaults,
 * unusual values that are kept, and change notifications during an update.
 */
#include <gtest/gtest.h>
#include <picojson.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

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
#include "tessaron/model/SourceFactories.h"
#include "tests/support/model/RecordingOwner.h"

namespace tessaron {
namespace {

using kestrum::MidiInputDevice;
using SourceMaker = std::function<std::unique_ptr<Source>(Owner&)>;

// Throws for a mistake in the test's own JSON, so that it cannot pass for a rejection by the code
// under test. The second condition catches text that is valid JSON but not an object, such as a
// bare number.
picojson::object parseObject(const std::string& text) {
  picojson::value value;
  // picojson reports a parse failure through the returned string, which is empty on success.
  const auto error = picojson::parse(value, text);
  if (!error.empty() || !value.is<picojson::object>()) {
    throw std::invalid_argument("bad test JSON: " + text);
  }
  return value.get<picojson::object>();
}

// picojson keeps an object's members in a std::map, so the keys come out in alphabetical order,
// whatever order they were added in.
std::string toText(const picojson::object& json) { return picojson::value(json).serialize(); }

// Binds copies of the constructor arguments and leaves the owner open until the test body has one.
template <class S, class... Args>
SourceMaker make(Args... args) {
  return [=](Owner& owner) { return std::make_unique<S>(owner, args...); };
}

struct RoundTripCase {
  std::string description;
  SourceMaker source;
  // Compared character by character, so keys must be in alphabetical order and without blanks
  // between them.
  std::string json;  // what the source writes
};

class SourceJsonRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(SourceJsonRoundTrip, WritesItsKeysAndReadsBackAnEqualSource) {
  RecordingOwner owner;
  const auto original = GetParam().source(owner);
  const auto json = original->toJson();
  EXPECT_EQ(toText(json), GetParam().json);

  // Reads from the text rather than from the object in memory, so number formatting and parsing
  // are part of the round trip.
  const auto read = sourceFromJson(parseObject(toText(json)), owner);
  EXPECT_TRUE(read->equals(*original));
  // Equal settings are not enough: the answers a user of the source sees must agree as well.
  EXPECT_EQ(read->getCharacter(), original->getCharacter());
  EXPECT_EQ(read->getLabel(), original->getLabel());
  EXPECT_EQ(read->getValueCount(), original->getValueCount());
  // The owner is not part of the JSON; it is the one handed to the reader.
  EXPECT_EQ(&read->getOwner(), &owner);
}

// The device id is written as a string although it is a number, and the key is left out when no
// device is set. A channel or number of -1 is stored as it is. The keys depend on the class: a
// note number source has no "number", and "character" belongs to CC sources alone. The numbers for
// type, character and message are stored data, so renumbering one of those enums would change the
// meaning of saved JSON.
INSTANTIATE_TEST_SUITE_P(
    EveryClass, SourceJsonRoundTrip,
    testing::Values(
        RoundTripCase{"CcKnob", make<CCValueSource>(0, 7),
                      R"({"channel":0,"character":0,"is14Bit":false,"number":7,"type":0})"},
        RoundTripCase{"CcEncoder", make<CCValueSource>(-1, -1, SourceCharacter::Encoder3),
                      R"({"channel":-1,"character":4,"is14Bit":false,"number":-1,"type":0})"},
        RoundTripCase{"Cc14Bit", make<CCValueSource>(15, 31, SourceCharacter::KnobOrFader, true),
                      R"({"channel":15,"character":0,"is14Bit":true,"number":31,"type":0})"},
        RoundTripCase{"NoteVelocity", make<NoteVelocitySource>(2, 60), R"({"channel":2,"number":60,"type":1})"},
        RoundTripCase{"NoteNumber", make<NoteNumberSource>(4), R"({"channel":4,"type":2})"},
        RoundTripCase{"PitchWheel", make<PitchWheelSource>(5), R"({"channel":5,"type":3})"},
        RoundTripCase{"ChannelAfterTouch", make<ChannelAfterTouchSource>(-1), R"({"channel":-1,"type":4})"},
        RoundTripCase{"ProgramChange", make<ProgramChangeSource>(9), R"({"channel":9,"type":5})"},
        RoundTripCase{"Nrpn", make<ParameterMessageSource>(0, 130, false, false),
                      R"({"channel":0,"is14Bit":false,"isRegistered":false,"number":130,"type":6})"},
        RoundTripCase{"Rpn14Bit", make<ParameterMessageSource>(3, 16383, true, true),
                      R"({"channel":3,"is14Bit":true,"isRegistered":true,"number":16383,"type":6})"},
        RoundTripCase{"PolyAfterTouch", make<PolyphonicAfterTouchSource>(1, 127),
                      R"({"channel":1,"number":127,"type":7})"},
        RoundTripCase{"TempoWithDevice", make<MidiClockTempoSource>(MidiInputDevice(12)),
                      R"({"inputDeviceId":"12","type":8})"},
        RoundTripCase{"TempoWithoutDevice", make<MidiClockTempoSource>(), R"({"type":8})"},
        RoundTripCase{"TransportStop",
                      make<MidiClockTransportSource>(MidiInputDevice(2), MidiClockTransportMessageType::Stop),
                      R"({"inputDeviceId":"2","message":2,"type":9})"}),
    [](const testing::TestParamInfo<RoundTripCase>& info) { return info.param.description; });

struct FailureCase {
  std::string description;
  std::string json;
  // The complete what() text, so rewording a message in the reader breaks its row.
  std::string error;
};

class SourceJsonFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(SourceJsonFailure, RejectsTheObjectWithAClearError) {
  RecordingOwner owner;
  // Stays outside the try block, so that a typo in a row is not caught and compared as if the
  // reader had thrown it.
  const auto json = parseObject(GetParam().json);
  try {
    sourceFromJson(json, owner);
    ADD_FAILURE() << "read without failure";
  } catch (const std::exception& error) {
    // The right-hand side is a std::string, which makes this a comparison of text and not of
    // pointers.
    EXPECT_EQ(error.what(), GetParam().error);
  }
}

// The rows run from missing keys and wrong JSON types to unknown types, bad device ids and numbers
// out of range. "type" is required, and so are "channel", "number" and "isRegistered" where a
// class uses them. Rows with 1e10 need a range check before the conversion to int, because
// converting a double that does not fit is undefined. 2147483648 is one more than a 32-bit int can
// hold. For channels -2 and 20 fail while -1 and 15 pass the round trip above; for controllers and
// keys 128 is the first number too high.
INSTANTIATE_TEST_SUITE_P(
    Texts, SourceJsonFailure,
    testing::Values(
        FailureCase{"TypeMissing", R"({"channel":0})", "invalid map<K, T> key"},
        FailureCase{"ChannelMissing", R"({"type":3})", "invalid map<K, T> key"},
        FailureCase{"CcNumberMissing", R"({"type":0,"channel":0})", "invalid map<K, T> key"},
        FailureCase{"NrpnNumberMissing", R"({"type":6,"channel":0,"isRegistered":false})", "invalid map<K, T> key"},
        FailureCase{"NrpnRegisteredMissing", R"({"type":6,"channel":0,"number":130})", "invalid map<K, T> key"},
        FailureCase{"TypeAsString", R"({"type":"0","channel":0,"number":1})", "wrong type"},
        FailureCase{"ChannelAsString", R"({"type":0,"channel":"3","number":1})", "wrong type"},
        FailureCase{"NumberAsBool", R"({"type":1,"channel":3,"number":true})", "wrong type"},
        FailureCase{"Is14BitAsNumber", R"({"type":0,"channel":0,"number":1,"is14Bit":1})", "wrong type"},
        FailureCase{"CharacterAsString", R"({"type":0,"channel":0,"number":1,"character":"2"})", "wrong type"},
        FailureCase{"RegisteredAsNumber", R"({"type":6,"channel":0,"number":1,"isRegistered":0})", "wrong type"},
        FailureCase{"DeviceIdAsNumber", R"({"type":8,"inputDeviceId":12})", "wrong type"},
        FailureCase{"MessageAsString", R"({"type":9,"message":"2"})", "wrong type"},
        FailureCase{"TypeTen", R"({"type":10})", "Unknown source type"},
        FailureCase{"TypeMinusOne", R"({"type":-1})", "Unknown source type"},
        FailureCase{"TypeHuge", R"({"type":1e10})", "Unknown source type"},
        FailureCase{"DeviceIdLetters", R"({"type":8,"inputDeviceId":"ab"})", "invalid stoi argument"},
        FailureCase{"DeviceIdBeyond32Bits", R"({"type":9,"inputDeviceId":"2147483648"})", "stoi argument out of range"},
        FailureCase{"DeviceIdNegative", R"({"type":8,"inputDeviceId":"-1"})", "Device id must not be negative"},
        // Values the system never writes: they would put other MIDI on the wire or break the label.
        FailureCase{"Channel20", R"({"type":5,"channel":20})", "channel out of range"},
        FailureCase{"ChannelMinusTwo", R"({"type":5,"channel":-2})", "channel out of range"},
        FailureCase{"ChannelHuge", R"({"type":5,"channel":1e10})", "channel out of range"},
        FailureCase{"CcNumber128", R"({"type":0,"channel":0,"number":128})", "number out of range"},
        FailureCase{"VelocityNumber200", R"({"type":1,"channel":0,"number":200})", "number out of range"},
        FailureCase{"PolyNumberMinusTwo", R"({"type":7,"channel":0,"number":-2})", "number out of range"},
        FailureCase{"NrpnNumberBeyondInt", R"({"type":6,"channel":0,"number":1e10,"isRegistered":false})",
                    "number out of range"},
        FailureCase{"Character7", R"({"type":0,"channel":0,"number":1,"character":7})", "character out of range"},
        FailureCase{"Message5", R"({"type":9,"message":5})", "message out of range"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.description; });

TEST(SourceJsonReading, TruncatesNumbersAndAppliesTheDefaults) {
  RecordingOwner owner;
  // Fractions are cut towards zero: 0.9 becomes type 0 and 3.9 channel 3. The number -0.5 becomes
  // 0 and not -1, which would have meant any number.
  const auto cc = sourceFromJson(parseObject(R"({"type":0.9,"channel":3.9,"number":-0.5})"), owner);
  // Fatal, because the cast below is valid only for this type.
  ASSERT_EQ(cc->getType(), SourceType::CcValue);
  const auto& ccSource = static_cast<const CCValueSource&>(*cc);
  EXPECT_EQ(ccSource.channel.get(), 3);
  EXPECT_EQ(ccSource.number.get(), 0);
  EXPECT_FALSE(ccSource.is14Bit.get());
  EXPECT_EQ(ccSource.character.get(), SourceCharacter::KnobOrFader);

  // Rounding would give 2, a note number source.
  EXPECT_EQ(sourceFromJson(parseObject(R"({"type":1.9,"channel":0,"number":0})"), owner)->getType(),
            SourceType::NoteVelocity);

  // The id is read in the manner of std::stoi: leading blanks are skipped and reading stops at the
  // first non-digit, so " 12ab" yields 12. Text without leading digits, like "ab" in the failure
  // table, throws instead.
  const auto transport = sourceFromJson(parseObject(R"({"type":9,"inputDeviceId":" 12ab"})"), owner);
  const auto& transportSource = static_cast<const MidiClockTransportSource&>(*transport);
  // Must hold before the next line looks into the device.
  ASSERT_TRUE(transportSource.inputDevice.get());
  EXPECT_EQ(transportSource.inputDevice.get()->id(), 12);
  // The object has no "message" key, so this is the default.
  EXPECT_EQ(transportSource.message.get(), MidiClockTransportMessageType::Start);

  const auto tempo = sourceFromJson(parseObject(R"({"type":8})"), owner);
  EXPECT_FALSE(static_cast<const MidiClockTempoSource&>(*tempo).inputDevice.get());
}

TEST(SourceJsonReading, KeepsWhatTheEditorCanWrite) {
  RecordingOwner owner;
  // Parameter numbers are kept as read: an (N)RPN source sends nothing.
  const auto nrpn = sourceFromJson(parseObject(R"({"type":6,"channel":0,"number":20000,"isRegistered":true})"), owner);
  // 20000 lies above 16383, the highest number 14 bits can express, and is neither clamped nor
  // refused.
  EXPECT_EQ(static_cast<const ParameterMessageSource&>(*nrpn).number.get(), 20000);
  // A 14-bit CC source may hold any controller number; above 31 it simply sends no feedback.
  const auto cc = sourceFromJson(parseObject(R"({"type":0,"channel":0,"number":100,"is14Bit":true})"), owner);
  EXPECT_EQ(static_cast<const CCValueSource&>(*cc).number.get(), 100);
  // With a controller up to 31 the value 1.0 would send a pair of messages, so the silence comes
  // from the number alone.
  cc->sendFeedback(1.0);
  EXPECT_TRUE(owner.getFeedback().empty());
}

TEST(SourceJsonReading, SetsTheSettingsThroughTheirProperties) {
  RecordingOwner owner;
  CCValueSource source(owner);
  int changes = 0;
  source.changed().subscribe([&](bool) { ++changes; });
  // Called on an existing source, because one returned by sourceFromJson is already filled before
  // a subscriber could be attached.
  source.updateFromJson(parseObject(R"({"type":0,"channel":4,"number":7,"is14Bit":true,"character":1})"));
  // One notification for each of channel, number, is14Bit and character; "type" adds none.
  EXPECT_EQ(changes, 4);
  EXPECT_TRUE(source.equals(CCValueSource(owner, 4, 7, SourceCharacter::Switch, true)));
}

}  // namespace
}  // namespace tessaron
