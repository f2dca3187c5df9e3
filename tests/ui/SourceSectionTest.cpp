// The mapping editor's source section: rows and labels per source type, the combo boxes' contents and what a pick
// stores, the (N)RPN number's range, 14-bit values, devices (also one REAPER no longer lists), the type box's
// final choice and the Learn button.
#include "tests/ui/MappingEditorInReaper.h"

#include "tessaron/model/CCValueSource.h"
#include "tessaron/model/MidiClockTempoSource.h"
#include "tessaron/model/MidiClockTransportSource.h"
#include "tessaron/model/ParameterMessageSource.h"

namespace {

using tessaron::SourceType;

// Each test opens the editor on the one mapping made in the set-up and works it from both ends:
// picks, clicks and typed texts go in through the dialog's controls and are checked on the
// mapping's source, and values set on the source are checked in the controls. Picking a type
// replaces the source object, so a reference taken with sourceAs() holds only until the next type
// pick and has to be fetched again after it.
class SourceSectionTest : public MappingEditorInReaper {
 protected:
  void SetUp() override {
    MappingEditorInReaper::SetUp();
    addMappings(1);
  }

  // Reads the mapping's pointer at every call, so after a type pick it gives the new source.
  tessaron::Source& source() { return *first().source.get(); }
  template <class T>
  T& sourceAs() {
    // The cast is to a reference, so a source of another class throws std::bad_cast instead of
    // being read as the wrong type.
    return dynamic_cast<T&>(source());
  }
};

TEST_F(SourceSectionTest, EachSourceTypeShowsItsRowsAndLabels) {
  struct Case {
    const char* type;
    const char* channelLabel;
    const char* numberLabel;  // "" when the number row is hidden
    std::vector<int> shownControls;
    const char* characterLabel;  // "" when the character row is hidden
  };
  // The controls that come and go with the type. The table names them in this same order, because
  // whole vectors are compared and order counts.
  const std::vector<int> optional = {IDC_EDITOR_SOURCE_NUMBER, IDC_EDITOR_SOURCE_PARAMETER_NUMBER,
                                     IDC_EDITOR_SOURCE_RPN, IDC_EDITOR_SOURCE_14_BIT};
  // The rows stand in the order of SourceType's values, as the loop compares a row's index with
  // getType(): "Pitch wheel" at index 3 has to give the type with value 3.
  const std::vector<Case> cases = {
      {"CC value", "Channel", "CC number", {IDC_EDITOR_SOURCE_NUMBER, IDC_EDITOR_SOURCE_14_BIT}, "Character"},
      {"Note velocity", "Channel", "Note number", {IDC_EDITOR_SOURCE_NUMBER}, ""},
      {"Note number", "Channel", "", {}, ""},
      {"Pitch wheel", "Channel", "", {}, ""},
      {"Channel after touch", "Channel", "", {}, ""},
      {"Program change", "Channel", "", {}, ""},
      {"(N)RPN value (no feedback)",
       "Channel",
       "Number",
       {IDC_EDITOR_SOURCE_PARAMETER_NUMBER, IDC_EDITOR_SOURCE_RPN, IDC_EDITOR_SOURCE_14_BIT},
       ""},
      {"Polyphonic after touch", "Channel", "Note number", {IDC_EDITOR_SOURCE_NUMBER}, ""},
      {"MIDI clock tempo (experimental)", "Device", "", {}, ""},
      {"MIDI clock transport", "Device", "", {}, "Message"},
  };
  openMappingEditor();
  // A type offered by the box but without a row in the table fails here.
  EXPECT_EQ(itemsOf(IDC_EDITOR_SOURCE_TYPE).size(), cases.size());
  for (std::size_t type = 0; type < cases.size(); ++type) {
    const Case& each = cases[type];
    ASSERT_TRUE(pick(IDC_EDITOR_SOURCE_TYPE, each.type)) << each.type;
    EXPECT_EQ(static_cast<std::size_t>(source().getType()), type) << each.type;
    EXPECT_EQ(shownText(IDC_EDITOR_SOURCE_CHANNEL_LABEL), each.channelLabel) << each.type;
    EXPECT_TRUE(shown(IDC_EDITOR_SOURCE_CHANNEL)) << each.type;
    EXPECT_EQ(shown(IDC_EDITOR_SOURCE_NUMBER_LABEL), *each.numberLabel != '\0') << each.type;
    // A hidden label's text is not looked at, since it may still be that of the type before.
    if (*each.numberLabel != '\0') {
      EXPECT_EQ(shownText(IDC_EDITOR_SOURCE_NUMBER_LABEL), each.numberLabel) << each.type;
    }
    EXPECT_EQ(shownOf(optional), each.shownControls) << each.type;
    EXPECT_EQ(shown(IDC_EDITOR_SOURCE_CHARACTER), *each.characterLabel != '\0') << each.type;
    if (*each.characterLabel != '\0') {
      EXPECT_EQ(shownText(IDC_EDITOR_SOURCE_CHARACTER_LABEL), each.characterLabel) << each.type;
    }
  }
  // Relies on the clock transport being the table's last row: the loop leaves it picked, so the
  // character box now lists its messages.
  EXPECT_EQ(itemsOf(IDC_EDITOR_SOURCE_CHARACTER), (std::vector<std::string>{"Start", "Continue", "Stop"}));
  ASSERT_TRUE(pick(IDC_EDITOR_SOURCE_CHARACTER, "Stop"));
  EXPECT_EQ(sourceAs<tessaron::MidiClockTransportSource>().message.get(),
            tessaron::MidiClockTransportMessageType::Stop);
}

TEST_F(SourceSectionTest, ChannelNumberAndCharacterPicksStoreWhatTheyShow) {
  openMappingEditor();
  std::vector<std::string> channels = {"<Any> (no feedback)"};
  for (int channel = 1; channel <= 16; ++channel) {
    channels.push_back(std::to_string(channel));
  }
  EXPECT_EQ(itemsOf(IDC_EDITOR_SOURCE_CHANNEL), channels);
  // The 128 numbers from 0 to 127, and the "<Any>" entry before them.
  EXPECT_EQ(itemsOf(IDC_EDITOR_SOURCE_NUMBER).size(), 129u);
  EXPECT_EQ(itemsOf(IDC_EDITOR_SOURCE_NUMBER).front(), "<Any> (no feedback)");
  EXPECT_EQ(itemsOf(IDC_EDITOR_SOURCE_CHARACTER),
            (std::vector<std::string>{"Knob/Fader", "Switch", "Encoder (type 1)", "Encoder (type 2)",
                                      "Encoder (type 3)"}));
  auto& cc = sourceAs<tessaron::CCValueSource>();
  ASSERT_TRUE(pick(IDC_EDITOR_SOURCE_CHANNEL, "<Any> (no feedback)"));
  EXPECT_EQ(cc.channel.get(), -1);
  ASSERT_TRUE(pick(IDC_EDITOR_SOURCE_CHANNEL, "16"));
  // Channels are shown from 1 but stored from 0, so "16" is stored as 15; -1 stands for any
  // channel.
  EXPECT_EQ(cc.channel.get(), 15);
  // This pick is by index, not by text: item 0 is "<Any>", so item 1 is number 0.
  ASSERT_TRUE(pick(IDC_EDITOR_SOURCE_NUMBER, 1));
  EXPECT_EQ(cc.number.get(), 0);
  ASSERT_TRUE(pick(IDC_EDITOR_SOURCE_NUMBER, "<Any> (no feedback)"));
  EXPECT_EQ(cc.number.get(), -1);
  ASSERT_TRUE(pick(IDC_EDITOR_SOURCE_CHARACTER, "Encoder (type 2)"));
  EXPECT_EQ(cc.character.get(), tessaron::SourceCharacter::Encoder2);

  // The other way: a change of the source shows at once.
  cc.channel.set(4);
  cc.number.set(20);
  // Only the channel is shifted for display: 4 shows as "5", while number 20 shows as "20".
  EXPECT_EQ(selected(IDC_EDITOR_SOURCE_CHANNEL), "5");
  EXPECT_EQ(selected(IDC_EDITOR_SOURCE_NUMBER), "20");
}

TEST_F(SourceSectionTest, FourteenBitValuesHideTheCharacterAndWidenTheSourceRange) {
  openMappingEditor();
  // The upper end of a 7-bit value, 2^7 - 1. The same field has to read 2^14 - 1 = 16383 once the
  // box is ticked, without anything typed into it.
  EXPECT_EQ(shownText(IDC_EDITOR_MAX_SOURCE_EDIT), "127");
  ASSERT_TRUE(click(IDC_EDITOR_SOURCE_14_BIT));
  EXPECT_TRUE(sourceAs<tessaron::CCValueSource>().is14Bit.get());
  EXPECT_FALSE(shown(IDC_EDITOR_SOURCE_CHARACTER));
  EXPECT_FALSE(shown(IDC_EDITOR_SOURCE_CHARACTER_LABEL));
  EXPECT_EQ(shownText(IDC_EDITOR_MAX_SOURCE_EDIT), "16383");
}

TEST_F(SourceSectionTest, TheParameterNumberTakesWholeNumbersAStandardMessageCanCarry) {
  openMappingEditor();
  ASSERT_TRUE(pick(IDC_EDITOR_SOURCE_TYPE, "(N)RPN value (no feedback)"));
  auto& parameter = sourceAs<tessaron::ParameterMessageSource>();
  struct Case {
    const char* typed;
    int stored;
  };
  // Refused texts leave the number as it was and show it again.
  const std::vector<Case> cases = {{"1000", 1000}, {"12.7", 12},   {"16383", 16383}, {"16384", 16383},
                                   {"-5", 16383},  {"1e12", 16383}, {"0x10", 16383},  {"abc", 16383},
                                   {"", 16383},    {" 7 steps", 7}};
  // The cases build on each other, as all of them type into the same source: the six refused texts
  // after "16383" expect the 16383 it left. A fraction is cut, not rounded (12.7 gives 12), and
  // text after the number is ignored (" 7 steps" gives 7), yet "1e12" and "0x10" are refused whole
  // rather than read as 1 or 0. The last case shows that the field still takes a number after the
  // refusals.
  for (const Case& each : cases) {
    ASSERT_TRUE(type(IDC_EDITOR_SOURCE_PARAMETER_NUMBER, each.typed)) << each.typed;
    EXPECT_EQ(parameter.number.get(), each.stored) << each.typed;
    // The field is rewritten from the stored number, so "12.7" ends up showing "12".
    EXPECT_EQ(shownText(IDC_EDITOR_SOURCE_PARAMETER_NUMBER), std::to_string(each.stored)) << each.typed;
  }
  ASSERT_TRUE(click(IDC_EDITOR_SOURCE_RPN));
  EXPECT_TRUE(parameter.isRegistered.get());
  parameter.isRegistered.set(false);
  EXPECT_FALSE(ticked(IDC_EDITOR_SOURCE_RPN));
}

TEST_F(SourceSectionTest, ClockSourcesOfferTheInputDevicesAndKeepOneThatIsGone) {
  reaper.setMidiInput(1, "Keys");
  reaper.setMidiInput(2, "Pads", false);
  openMappingEditor();
  ASSERT_TRUE(pick(IDC_EDITOR_SOURCE_TYPE, "MIDI clock tempo (experimental)"));
  // For clock sources the channel box holds the devices. Each text starts with the device's id,
  // and a device that is not present is still offered, marked as such.
  EXPECT_EQ(itemsOf(IDC_EDITOR_SOURCE_CHANNEL),
            (std::vector<std::string>{"<None>", "1. Keys", "2. Pads <not present>", "62. Virtual MIDI keyboard"}));
  EXPECT_EQ(selected(IDC_EDITOR_SOURCE_CHANNEL), "<None>");
  ASSERT_TRUE(pick(IDC_EDITOR_SOURCE_CHANNEL, "1. Keys"));
  auto& tempo = sourceAs<tessaron::MidiClockTempoSource>();
  // "<None>" is stored as an empty value, so this has to stop the test before the next line
  // dereferences it.
  ASSERT_TRUE(tempo.inputDevice.get());
  EXPECT_EQ(tempo.inputDevice.get()->id(), 1);

  // A stored device REAPER no longer lists shows as its id and stays when picked again.
  ASSERT_TRUE(click(IDC_EDITOR_OK));
  // Set between two openings of the editor, so the second one has to fill the box for an id that
  // is not among REAPER's devices.
  tempo.inputDevice.set(kestrum::MidiInputDevice(7));
  openMappingEditor();
  EXPECT_EQ(selected(IDC_EDITOR_SOURCE_CHANNEL), "7. <Unknown>");
  ASSERT_TRUE(pick(IDC_EDITOR_SOURCE_CHANNEL, "7. <Unknown>"));
  EXPECT_EQ(tempo.inputDevice.get()->id(), 7);
  ASSERT_TRUE(pick(IDC_EDITOR_SOURCE_CHANNEL, "<None>"));
  EXPECT_FALSE(tempo.inputDevice.get());
}

TEST_F(SourceSectionTest, TheTypeIsReplacedOnlyByAFinalChoiceAndPickingItAgainStartsAfresh) {
  openMappingEditor();
  sourceAs<tessaron::CCValueSource>().channel.set(9);
  // Kept for comparing addresses only; the object is gone once the type is replaced.
  const tessaron::Source* before = &source();
  // Browsing with the arrow keys on the closed box keeps the source until the box loses the focus.
  ASSERT_TRUE(Headless_Focus(control(editor(), IDC_EDITOR_SOURCE_TYPE)));
  ASSERT_TRUE(Headless_PressKey(VK_DOWN));
  ASSERT_TRUE(Headless_PressKey(VK_DOWN));
  EXPECT_EQ(&source(), before);
  // Two steps down from "CC value": the box already shows the new type while the mapping still has
  // its old source.
  EXPECT_EQ(selected(IDC_EDITOR_SOURCE_TYPE), "Note number");
  Headless_FocusNowhere();
  // Checks the type and not the address, since a new object may be given the address of the freed
  // one.
  EXPECT_EQ(source().getType(), SourceType::NoteNumber);

  ASSERT_TRUE(pick(IDC_EDITOR_SOURCE_TYPE, "CC value"));
  // Any channel other than the default 0 would do; it makes the fresh source of the next pick
  // visible although the type stays the same.
  sourceAs<tessaron::CCValueSource>().channel.set(9);
  ASSERT_TRUE(pick(IDC_EDITOR_SOURCE_TYPE, "CC value"));
  EXPECT_EQ(sourceAs<tessaron::CCValueSource>().channel.get(), 0);
  EXPECT_EQ(selected(IDC_EDITOR_SOURCE_CHANNEL), "1");
}

TEST_F(SourceSectionTest, TheLearnButtonReadsStopLearningWhileThisMappingsSourceIsLearned) {
  // A second mapping, whose learning is started from its row while the editor shows the first.
  addMappings(1);
  openMappingEditor();
  ASSERT_TRUE(click(IDC_EDITOR_SOURCE_LEARN));
  EXPECT_EQ(shownText(IDC_EDITOR_SOURCE_LEARN), "Stop learning");
  EXPECT_EQ(instance().mappingList().mappingBeingSourceLearned.get(), mapping(0));
  // Another mapping's learning is not this one's.
  ASSERT_TRUE(Headless_Click(control(row(1), IDC_ROW_LEARN_SOURCE)));
  // The list holds one mapping being learned at a time, so the second mapping's learning ended
  // this one's.
  EXPECT_EQ(shownText(IDC_EDITOR_SOURCE_LEARN), "Learn");
  // The first click takes the learning back from the second mapping, the next one ends it, leaving
  // no mapping being learned.
  ASSERT_TRUE(click(IDC_EDITOR_SOURCE_LEARN));
  ASSERT_TRUE(click(IDC_EDITOR_SOURCE_LEARN));
  EXPECT_EQ(shownText(IDC_EDITOR_SOURCE_LEARN), "Learn");
  EXPECT_EQ(instance().mappingList().mappingBeingSourceLearned.get(), nullptr);
}

}  // namespace
