// The header: the instance's settings both ways, the device lists with devices REAPER no longer lists, the
// auto-detect rule on the user's pick, the commands, the learn filters, and the input-FX rule for "only if armed".
#include "tests/ui/EditorInReaper.h"

#include <picojson.h>

namespace {

// Sets up the devices whose places in the lists the tests rely on. Control inputs: 0 is the FX
// input, 1 is "1. Keys", 2 is "3. Pads". Feedback outputs: 0 is none, 1 is "2. Lights". Adding a
// device here shifts the indices passed to pick.
class HeaderTest : public EditorInReaper {
 protected:
  void SetUp() override {
    EditorInReaper::SetUp();
    reaper.setMidiInput(1, "Keys");
    // The false makes the device known but not connected, which the list shows as "<not present>".
    reaper.setMidiInput(3, "Pads", false);
    reaper.setMidiOutput(2, "Lights");
    reaper.setVirtualKeyboardListed(false);
  }

  // The assertions here leave only this helper, not the calling test, which goes on after a failed
  // load. picojson::parse returns its error text, so an empty result means success.
  void loadState(const std::string& json) {
    picojson::value state;
    ASSERT_TRUE(picojson::parse(state, json).empty()) << json;
    ASSERT_TRUE(instance().loadState(state));
  }

  // Looks the header up again on each call, so it still works after a test has closed and reopened
  // the editor.
  bool click(int id) { return Headless_Click(control(header(), id)); }
  // The index is the place in the list, not the device's id: in the list with a missing device,
  // index 3 is device 5.
  bool pick(int id, int index) { return Headless_PickComboItem(control(header(), id), index); }
};

TEST_F(HeaderTest, TheLetThroughSwitchesApplyOnlyToTheFxInput) {
  // Set before the editor opens, so the first check covers what the header reads from the instance
  // on opening. The other switch is left at its default, which is on.
  instance().letMatchedEventsThrough.set(true);
  openEditor();
  EXPECT_TRUE(checked(header(), IDC_HEADER_LET_MATCHED_EVENTS_THROUGH));
  EXPECT_TRUE(checked(header(), IDC_HEADER_LET_UNMATCHED_EVENTS_THROUGH));

  ASSERT_TRUE(pick(IDC_HEADER_CONTROL_INPUT, 1));  // "1. Keys"
  for (int id : {IDC_HEADER_LET_MATCHED_EVENTS_THROUGH, IDC_HEADER_LET_UNMATCHED_EVENTS_THROUGH}) {
    EXPECT_FALSE(enabled(control(header(), id))) << id;
    EXPECT_FALSE(checked(header(), id)) << id;
  }
  // The boxes are cleared for display only. Were that written back to the instance, returning to
  // the FX input below could not bring the tick back.
  EXPECT_TRUE(instance().letMatchedEventsThrough.get()) << "the setting keeps its value";

  ASSERT_TRUE(pick(IDC_HEADER_CONTROL_INPUT, 0));  // "<FX input>"
  EXPECT_TRUE(enabled(control(header(), IDC_HEADER_LET_MATCHED_EVENTS_THROUGH)));
  EXPECT_TRUE(checked(header(), IDC_HEADER_LET_MATCHED_EVENTS_THROUGH));
  ASSERT_TRUE(click(IDC_HEADER_LET_MATCHED_EVENTS_THROUGH));
  EXPECT_FALSE(instance().letMatchedEventsThrough.get());
}

TEST_F(HeaderTest, DeviceListsNameEveryDeviceAndKeepOneThatIsNoLongerListed) {
  // No device 5 is registered, so the list has to append an entry for it, at index 3. Without that
  // entry the box could not show the current setting.
  instance().controlDevice.set(kestrum::MidiInputDevice(5));
  openEditor();
  EXPECT_EQ(items(header(), IDC_HEADER_CONTROL_INPUT),
            (std::vector<std::string>{"<FX input>", "1. Keys", "3. Pads <not present>", "5. <Unknown>"}));
  EXPECT_EQ(selection(header(), IDC_HEADER_CONTROL_INPUT), 3);
  EXPECT_EQ(items(header(), IDC_HEADER_FEEDBACK_OUTPUT), (std::vector<std::string>{"<None>", "2. Lights"}));
  EXPECT_EQ(selection(header(), IDC_HEADER_FEEDBACK_OUTPUT), 0);

  // Picking the shown missing device again keeps it.
  ASSERT_TRUE(pick(IDC_HEADER_CONTROL_INPUT, 3));
  // Checked before the next line dereferences it: an empty value here would mean that the pick had
  // fallen back to the FX input.
  ASSERT_TRUE(instance().controlDevice.get());
  EXPECT_EQ(instance().controlDevice.get()->id(), 5);
  EXPECT_EQ(selection(header(), IDC_HEADER_CONTROL_INPUT), 3);

  // Every pick of an output device counts as a change.
  int changes = 0;
  // Subscribed after the earlier picks, so the count starts with the two below. The second picks
  // the item already shown and must still be told, giving 2 and not 1.
  const rx::Subscription counting = instance().feedbackDevice.changed().subscribe([&changes](bool) { ++changes; });
  ASSERT_TRUE(pick(IDC_HEADER_FEEDBACK_OUTPUT, 1));
  ASSERT_TRUE(pick(IDC_HEADER_FEEDBACK_OUTPUT, 1));
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(instance().feedbackDevice.get()->id(), 2);
  EXPECT_EQ(selection(header(), IDC_HEADER_FEEDBACK_OUTPUT), 1);
  // The callback holds a reference to the local counter, so it is detached before the counter goes
  // out of scope.
  counting.unsubscribe();
}

TEST_F(HeaderTest, AutoDetectionFollowsTheUsersPickOfAControlInputOnly) {
  struct Case {
    bool autoDetect;
    int pick;
    bool armedOnlyBefore;
    bool armedOnlyAfter;
  };
  // In the first two rows the setting starts opposite to what the rule gives, and in the last two
  // opposite to what it would give if it wrongly applied. Either way a mistake changes the
  // outcome.
  const Case cases[] = {
      {true, 1, true, false},    // a device: feedback regardless of arming
      {true, 0, false, true},    // the FX input: only when armed
      {false, 1, true, true},    // auto-detection off: untouched
      {false, 0, false, false},
  };
  openEditor();
  for (const Case& c : cases) {
    // Both settings go in before the pick, since the pick is what triggers the rule. The editor
    // stays open throughout, so the box must also follow values set from outside it.
    instance().alwaysAutoDetectMode.set(c.autoDetect);
    instance().sendFeedbackOnlyIfArmed.set(c.armedOnlyBefore);
    ASSERT_TRUE(pick(IDC_HEADER_CONTROL_INPUT, c.pick));
    EXPECT_EQ(instance().sendFeedbackOnlyIfArmed.get(), c.armedOnlyAfter) << c.autoDetect << " " << c.pick;
    EXPECT_EQ(checked(header(), IDC_HEADER_SEND_FEEDBACK_ONLY_IF_ARMED), c.armedOnlyAfter);
    EXPECT_EQ(checked(header(), IDC_HEADER_AUTO_DETECT), c.autoDetect);
  }
}

TEST_F(HeaderTest, AStateLoadedWhileTheEditorIsOpenKeepsItsOwnSettingsAndIsShown) {
  openEditor();
  // With auto-detection on, a user's pick of device 1 would switch "only if armed" off. The state
  // names the same device with the setting on, so it stays true only if showing the loaded device
  // does not count as a pick.
  loadState(R"({"alwaysAutoDetectMode":true,"controlDeviceId":"1","sendFeedbackOnlyIfArmed":true,"mappings":[]})");
  EXPECT_TRUE(instance().sendFeedbackOnlyIfArmed.get());
  EXPECT_EQ(selection(header(), IDC_HEADER_CONTROL_INPUT), 1);
  EXPECT_TRUE(checked(header(), IDC_HEADER_SEND_FEEDBACK_ONLY_IF_ARMED));
  EXPECT_FALSE(enabled(control(header(), IDC_HEADER_LET_MATCHED_EVENTS_THROUGH)));
}

TEST_F(HeaderTest, CommandsAddExportImportAndSendFeedback) {
  openEditor();
  ASSERT_TRUE(click(IDC_HEADER_ADD_MAPPING));
  ASSERT_TRUE(click(IDC_HEADER_ADD_MAPPING));
  EXPECT_EQ(shownMappingNames(), (std::vector<std::string>{"1", "2"}));

  // Emptied first, so the text found afterwards can only come from the export.
  Headless_ResetClipboard();
  ASSERT_TRUE(click(IDC_HEADER_EXPORT));
  std::string exported;
  ASSERT_TRUE(Headless_GetClipboardText(exported));
  EXPECT_NE(exported.find("\"mappings\""), std::string::npos);

  // The import replaces the list: the mappings "1" and "2" from above are gone afterwards, and the
  // control input changes with it.
  Headless_SetClipboardText(
      R"({"controlDeviceId":"1","mappings":[{"name":"imported","target":{"type":2,"trackName":"own"}}]})");
  ASSERT_TRUE(click(IDC_HEADER_IMPORT));
  EXPECT_EQ(shownMappingNames(), (std::vector<std::string>{"imported"}));
  EXPECT_EQ(selection(header(), IDC_HEADER_CONTROL_INPUT), 1);

  // The feedback of every mapping (here: the track volume) leaves for the chosen output, track armed or not.
  ASSERT_TRUE(pick(IDC_HEADER_FEEDBACK_OUTPUT, 1));
  instance().sendFeedbackOnlyIfArmed.set(false);
  int feedback = 0;
  // Subscribed after the output was picked and the arming condition lifted, so feedback caused by
  // those steps is not counted. One mapping then gives exactly one message.
  const rx::Subscription recording = instance().feedbackMessages().subscribe(
      [&feedback](const tessaron::FeedbackMessageFromSource&) { ++feedback; });
  ASSERT_TRUE(click(IDC_HEADER_SEND_FEEDBACK_NOW));
  EXPECT_EQ(feedback, 1);
  recording.unsubscribe();
}

TEST_F(HeaderTest, LearningASourceFilterShowsOnlyTheMappingsWithThatSource) {
  // Only "b" has the source that is learned below. The channel counts from 0 in the state, so 0 is
  // MIDI channel 1, the channel of the status byte 0x90.
  loadState(R"({"mappings":[{"name":"a"},{"name":"b","source":{"type":1,"channel":0,"number":60}},{"name":"c"}]})");
  openEditor();
  ASSERT_TRUE(click(IDC_HEADER_LEARN_SOURCE_FILTER));
  EXPECT_EQ(text(header(), IDC_HEADER_LEARN_SOURCE_FILTER), "Stop");
  EXPECT_FALSE(enabled(control(header(), IDC_HEADER_CLEAR_SOURCE_FILTER)));

  // Note 60 on channel 1 from the controller, learned at once and handed to the main thread.
  host.sendMidi(effect, {0x90, 60, 100});
  // The order matters: the audio block processes the MIDI event, and the main-loop cycle after it
  // brings the learned source to the header.
  host.runAudioBlock();
  tick();
  EXPECT_EQ(text(header(), IDC_HEADER_LEARN_SOURCE_FILTER), "Learn source filter");
  EXPECT_TRUE(enabled(control(header(), IDC_HEADER_CLEAR_SOURCE_FILTER)));
  EXPECT_EQ(shownMappingNames(), (std::vector<std::string>{"b"}));

  ASSERT_TRUE(click(IDC_HEADER_CLEAR_SOURCE_FILTER));
  EXPECT_FALSE(enabled(control(header(), IDC_HEADER_CLEAR_SOURCE_FILTER)));
  EXPECT_EQ(shownMappingNames(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(HeaderTest, ClosingTheEditorEndsLearningAndTheFilterSurvives) {
  openEditor();
  ASSERT_TRUE(click(IDC_HEADER_LEARN_TARGET_FILTER));
  EXPECT_EQ(text(header(), IDC_HEADER_LEARN_TARGET_FILTER), "Stop");
  closeEditor();
  // A touch after closing is not learned.
  reaper.touchFxParameter(ownTrack, reaper.addFx(ownTrack, "ReaSynth (Cockos)"), 0, 0.5);
  tick();
  openEditor();
  EXPECT_EQ(text(header(), IDC_HEADER_LEARN_TARGET_FILTER), "Learn target filter");
  EXPECT_FALSE(enabled(control(header(), IDC_HEADER_CLEAR_TARGET_FILTER)));

  // Learned while open: the filter stays through closing and opening again.
  ASSERT_TRUE(click(IDC_HEADER_LEARN_TARGET_FILTER));
  reaper.touchFxParameter(ownTrack, 1, 0, 0.7);
  tick();
  EXPECT_TRUE(enabled(control(header(), IDC_HEADER_CLEAR_TARGET_FILTER)));
  closeEditor();
  openEditor();
  EXPECT_TRUE(enabled(control(header(), IDC_HEADER_CLEAR_TARGET_FILTER)));
  EXPECT_EQ(text(header(), IDC_HEADER_LEARN_TARGET_FILTER), "Learn target filter");
}

TEST_F(HeaderTest, ALearnedTargetFilterFollowsItsFxAsTheMappingsTargetsDo) {
  // Added before the state is loaded, so it sits at index 1, behind the plug-in, where the target
  // of "b" expects it.
  reaper.addFx(ownTrack, "ReaSynth (Cockos)");
  loadState(R"({"mappings":[{"name":"a"},{"name":"b","target":{"type":1,"fxIndex":1,"paramIndex":0}}]})");
  openEditor();
  ASSERT_TRUE(click(IDC_HEADER_LEARN_TARGET_FILTER));
  reaper.touchFxParameter(ownTrack, 1, 0, 0.7);
  tick();
  EXPECT_EQ(shownMappingNames(), (std::vector<std::string>{"b"}));

  // An FX put before both moves them one place on; the list filters again when a mapping is added.
  reaper.moveFx(ownTrack, reaper.addFx(ownTrack, "ReaSynth (Cockos)"), 0);
  ASSERT_TRUE(click(IDC_HEADER_ADD_MAPPING));
  tick();
  EXPECT_EQ(shownMappingNames(), (std::vector<std::string>{"b"}));
}

TEST_F(HeaderTest, OnlyIfArmedIsFixedForAnInputFxAndFollowsItsMoveToTheNormalChain) {
  const int fx = host.addInstance(ownTrack, true);
  AEffect* inputFx = host.instanceAt(ownTrack, fx);
  tick();
  tessaron::Tessaron& inputInstance = plugin(inputFx);
  // The stored setting is the opposite of what an input FX shows, so the tick seen below comes
  // from the rule and not from the setting.
  inputInstance.sendFeedbackOnlyIfArmed.set(false);
  openEditor(inputFx);
  EXPECT_TRUE(checked(header(), IDC_HEADER_SEND_FEEDBACK_ONLY_IF_ARMED));
  EXPECT_FALSE(enabled(control(header(), IDC_HEADER_SEND_FEEDBACK_ONLY_IF_ARMED)));

  // No main-loop cycle follows, so the header must update within the move itself. The box is
  // enabled again and shows the stored false, which the time as an input FX left unchanged.
  reaper.moveFxToOtherChain(ownTrack, fx);
  EXPECT_FALSE(inputInstance.isInputFx());
  EXPECT_TRUE(enabled(control(header(), IDC_HEADER_SEND_FEEDBACK_ONLY_IF_ARMED)));
  EXPECT_FALSE(checked(header(), IDC_HEADER_SEND_FEEDBACK_ONLY_IF_ARMED));
  closeEditor(inputFx);
}

}  // namespace
