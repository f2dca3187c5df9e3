// The mapping editor's frame: the name and the enable flags, closing (OK, Escape, the close box, Enter) after a
// pending edit commits, the one window per mapping, removal of the mapping, "Find in mapping list", the refreshers
// that follow learning and REAPER, the tab order, and the learn action that opens the editor.
#include "tests/ui/MappingEditorInReaper.h"

#include <functional>

#include <picojson.h>

#include "platform/reaper/reaper.h"
#include "tessaron/model/AbsoluteMode.h"
#include "tessaron/ui/TessaronUI.h"

namespace {

// Drives the editor's frame through scripted user input and checks the outcome in the mapping
// model, the window's controls and the simulated REAPER. The tests start with two mappings and no
// window open; openMappingEditor opens the plug-in window first when it has to. The helpers that
// act on controls look up the one open mapping editor at each call, so they need exactly one to be
// open. Where learning is tested, a MIDI message is followed by an audio block and then a tick
// before the controls are read.
class MappingEditorTest : public MappingEditorInReaper {
 protected:
  // The mappings are named by their position, "1" and "2". The second one lets a test open two
  // editors, or remove the first mapping and still have one left.
  void SetUp() override {
    MappingEditorInReaper::SetUp();
    addMappings(2);
  }

  // The mapping's whole saved state as one string, so that a single comparison notices a change in
  // any saved field.
  std::string json(int index) { return picojson::value(mapping(index)->toJson()).serialize(); }
};

// The first part renames with a committed edit, where model, caption and row follow before the
// window closes. The loop then leaves the edit uncommitted, so only the closing itself can write
// the name.
TEST_F(MappingEditorTest, ARenameShowsInCaptionAndRowAndEveryWayOfClosingCommitsThePendingEdit) {
  openMappingEditor();
  ASSERT_TRUE(type(IDC_EDITOR_NAME, "Kick"));
  EXPECT_EQ(first().name.get(), "Kick");
  EXPECT_EQ(Headless_Text(editor()), "Edit mapping \"Kick\"");
  EXPECT_EQ(text(row(0), IDC_ROW_NAME), "Kick");
  ASSERT_TRUE(click(IDC_EDITOR_OK));
  EXPECT_EQ(editor(), nullptr);
  EXPECT_EQ(first().name.get(), "Kick");

  // The name serves both as the failure message and as the text typed, so each round expects a
  // name that the round before did not leave behind.
  struct Case {
    const char* name;
    std::function<bool()> close;
  };
  // The lambdas look up the editor when they run, not when the table is built, because each round
  // opens a new window.
  const std::vector<Case> closings = {
      {"Escape", [] { return Headless_PressKey(VK_ESCAPE); }},
      {"Close box", [] { return Headless_ClickCloseBox(editor()); }},
      {"Enter", [] { return Headless_PressKey(VK_RETURN); }},
      {"OK", [] { return Headless_Click(control(editor(), IDC_EDITOR_OK)); }},
  };
  for (const Case& closing : closings) {
    openMappingEditor();
    // The final false leaves the typed text pending in the edit control.
    ASSERT_TRUE(Headless_Type(control(editor(), IDC_EDITOR_NAME), closing.name, false));
    ASSERT_TRUE(closing.close()) << closing.name;
    // Asks for the whole list, since editor() is null also when several editors are open.
    EXPECT_TRUE(editors().empty()) << closing.name;
    EXPECT_EQ(first().name.get(), closing.name);
  }
}

TEST_F(MappingEditorTest, TabWalksTheControlsInTheTablesOrderAndChangesNothing) {
  // Name and program (4 + 300 + 4 = 308 characters) are long enough to show a field that cuts its
  // text when it is left.
  const std::string longName(300, 'n');
  first().name.set(longName);
  // The cast throws if the mapping does not start in absolute mode, which the tab order below
  // relies on: it has stops for the jump fields and none for the step fields.
  auto& absolute = dynamic_cast<tessaron::AbsoluteMode&>(*first().mode.get());
  absolute.eelControlTransformation.set("y = " + std::string(300, '1') + " * x");
  // 0.456 has a third decimal, so writing back a value rounded to whole percent would make it 0.46
  // and change the JSON.
  absolute.minTargetValue.set(0.456);
  // Taken before the editor opens, so a change made by merely opening it is caught as well.
  const std::string before = json(0);
  openMappingEditor();
  ASSERT_TRUE(Headless_Focus(control(editor(), IDC_EDITOR_NAME)));
  // Starts with the control after the name and ends with the name, so the walk goes once round and
  // also proves that Tab wraps. A control added to the dialog or moved in it shifts the stops that
  // follow.
  const std::vector<int> order = {
      IDC_EDITOR_CONTROL_ENABLED, IDC_EDITOR_FEEDBACK_ENABLED, IDC_EDITOR_FIND_IN_LIST, IDC_EDITOR_SOURCE_LEARN,
      IDC_EDITOR_SOURCE_TYPE, IDC_EDITOR_SOURCE_CHANNEL, IDC_EDITOR_SOURCE_NUMBER, IDC_EDITOR_SOURCE_CHARACTER,
      IDC_EDITOR_SOURCE_14_BIT, IDC_EDITOR_TARGET_LEARN, IDC_EDITOR_GO_THERE, IDC_EDITOR_TARGET_TYPE,
      IDC_EDITOR_TRACK, IDC_EDITOR_FX, IDC_EDITOR_INPUT_FX, IDC_EDITOR_PARAMETER,
      IDC_EDITOR_TRACK_MUST_BE_SELECTED, IDC_EDITOR_TARGET_CONDITION, IDC_EDITOR_VALUE_SLIDER, IDC_EDITOR_VALUE_EDIT,
      IDC_EDITOR_RESET_MODE, IDC_EDITOR_MODE_TYPE, IDC_EDITOR_MIN_SOURCE_SLIDER, IDC_EDITOR_MIN_SOURCE_EDIT,
      IDC_EDITOR_MAX_SOURCE_SLIDER, IDC_EDITOR_MAX_SOURCE_EDIT, IDC_EDITOR_MIN_TARGET_SLIDER,
      IDC_EDITOR_MIN_TARGET_EDIT, IDC_EDITOR_MAX_TARGET_SLIDER, IDC_EDITOR_MAX_TARGET_EDIT, IDC_EDITOR_CONTROL_EEL,
      IDC_EDITOR_FEEDBACK_EEL, IDC_EDITOR_MIN_JUMP_SLIDER, IDC_EDITOR_MIN_JUMP_EDIT, IDC_EDITOR_MAX_JUMP_SLIDER,
      IDC_EDITOR_MAX_JUMP_EDIT, IDC_EDITOR_SCALE_MODE, IDC_EDITOR_REVERSE, IDC_EDITOR_OUT_OF_RANGE_OR_ROTATE,
      IDC_EDITOR_OK, IDC_EDITOR_NAME};
  // Drops the calls made while the editor opened; the count at the end then covers the tab walk
  // alone.
  reaper.clearCallLog();
  for (int id : order) {
    ASSERT_TRUE(Headless_PressKey(VK_TAB));
    EXPECT_EQ(GetFocus(), control(editor(), id)) << id;
  }
  // Every field was entered and left: names and programs of any length stay whole, nothing is rounded, and REAPER
  // is not touched.
  EXPECT_EQ(json(0), before);
  EXPECT_EQ(first().name.get(), longName);
  EXPECT_EQ(reaper.callCount("TrackFX_SetParamNormalized"), 0);
}

// Counts with editors(), because editor() gives null as soon as the second mapping's window is
// open.
TEST_F(MappingEditorTest, OpeningTheSameMappingTwiceLeavesOneWindowAndEditorsOutliveThePluginWindow) {
  openMappingEditor(0);
  openMappingEditor(0);
  EXPECT_EQ(editors().size(), 1u);
  openMappingEditor(1);
  EXPECT_EQ(editors().size(), 2u);
  // Closes the plug-in window, not a mapping editor.
  closeEditor();
  EXPECT_EQ(editors().size(), 2u);
}

TEST_F(MappingEditorTest, AMappingThatLeavesTheListClosesItsEditorWithoutTakingThePendingText) {
  openMappingEditor();
  ASSERT_TRUE(Headless_Type(control(editor(), IDC_EDITOR_NAME), "typed", false));
  instance().mappingList().removeMapping(mapping(0));
  EXPECT_TRUE(editors().empty());
  // Index 0 is now the former second mapping. Its name is still "2", so the pending text did not
  // land on the mapping that moved up.
  EXPECT_EQ(mapping(0)->name.get(), "2");
}

TEST_F(MappingEditorTest, FindInMappingListScrollsToTheMappingAndOpensThePluginWindowWhenClosed) {
  addMappings(6);
  openEditor();
  // The eighth mapping lies below the five visible rows, so its editor is opened through the UI
  // object instead of a row's button.
  instance().ui().openMapping(mapping(7));
  ASSERT_TRUE(click(IDC_EDITOR_FIND_IN_LIST));
  // Eight mappings in five rows scroll no further than 4 to 8, so the one looked for is in the
  // bottom row.
  EXPECT_EQ(shownMappingNames().back(), "8");

  closeEditor();
  ASSERT_EQ(pluginWindow(), nullptr);
  ASSERT_TRUE(click(IDC_EDITOR_FIND_IN_LIST));
  ASSERT_NE(pluginWindow(), nullptr);
  EXPECT_EQ(shownMappingNames().back(), "8");
}

TEST_F(MappingEditorTest, LearningFromTheRowRefreshesTheSourceAndTheModeSections) {
  openMappingEditor();
  ASSERT_TRUE(Headless_Click(control(row(0), IDC_ROW_LEARN_SOURCE)));
  EXPECT_EQ(shownText(IDC_EDITOR_SOURCE_LEARN), "Stop learning");
  EXPECT_EQ(shownText(IDC_EDITOR_TARGET_LEARN), "Learn");
  // A note: velocity source, switch character, so the mapping chooses a toggle mode for the switch-like target.
  host.sendMidi(effect, {0x90, 61, 100});
  // The note reaches the instance with the audio block; the tick comes before the controls are
  // read.
  host.runAudioBlock();
  tick();
  EXPECT_EQ(shownText(IDC_EDITOR_SOURCE_LEARN), "Learn");
  EXPECT_EQ(selected(IDC_EDITOR_SOURCE_TYPE), "Note velocity");
  EXPECT_EQ(selected(IDC_EDITOR_SOURCE_NUMBER), "61");
  EXPECT_EQ(shownText(IDC_EDITOR_SOURCE_NUMBER_LABEL), "Note number");
  // The type box lists its items in the order of the mode type's values, so the expected text is
  // looked up by the model's type and not written out here.
  EXPECT_EQ(selected(IDC_EDITOR_MODE_TYPE), itemsOf(IDC_EDITOR_MODE_TYPE)
                                                .at(static_cast<std::size_t>(first().mode.get()->getType())));
  EXPECT_EQ(shownText(IDC_EDITOR_MAX_SOURCE_EDIT), "127");
}

TEST_F(MappingEditorTest, TrackChangesRefreshATrackTargetsBoxAndLeaveAnActionTargetAlone) {
  openMappingEditor(0);
  ASSERT_TRUE(pick(IDC_EDITOR_TARGET_TYPE, "Track volume"));
  // The box is measured before the track is added, so the test need not know which entries it
  // holds besides the tracks.
  const std::size_t tracks = itemsOf(IDC_EDITOR_TRACK).size();
  MediaTrack* added = reaper.addTrack("Added");
  EXPECT_EQ(itemsOf(IDC_EDITOR_TRACK).size(), tracks + 1);
  EXPECT_EQ(itemsOf(IDC_EDITOR_TRACK).back(), "2. Added");

  // With an action target the same box offers actions, so a refresh meant for tracks must not
  // refill it.
  ASSERT_TRUE(pick(IDC_EDITOR_TARGET_TYPE, "Action (limited feedback)"));
  ASSERT_TRUE(Headless_DropDownComboBox(control(editor(), IDC_EDITOR_TRACK)));
  ASSERT_TRUE(pick(IDC_EDITOR_TRACK, 3));
  const std::string action = selected(IDC_EDITOR_TRACK);
  reaper.removeTrack(added);
  EXPECT_EQ(selected(IDC_EDITOR_TRACK), action);
  // Still more than one entry: removing the track did not empty the list of actions.
  EXPECT_GT(itemsOf(IDC_EDITOR_TRACK).size(), 1u);
}

TEST_F(MappingEditorTest, TheLearnActionOpensTheNewMappingsEditorAndShowsTheLearnedSource) {
  MediaTrack* keys = reaper.addTrack("Keys");
  const int fx = reaper.addFx(keys, "ReaSynth (Cockos)");
  // Parameter indexes count from 0 and the box counts from 1, so index 13 is shown as "14. Filter
  // cutoff".
  reaper.touchFxParameter(keys, fx, 13, 0.5);
  reaper.runAction(NamedCommandLookup("_tessaronLearnSourceForLastTouchedTarget"));
  // Two mappings from SetUp and the one the action adds, which is why the caption below says "3".
  ASSERT_EQ(instance().mappingCount(), 3);
  ASSERT_NE(pluginWindow(), nullptr);
  ASSERT_NE(editor(), nullptr);
  EXPECT_EQ(Headless_Text(editor()), "Edit mapping \"3\"");
  EXPECT_EQ(shownText(IDC_EDITOR_SOURCE_LEARN), "Stop learning");
  EXPECT_EQ(selected(IDC_EDITOR_TRACK), "2. Keys");
  EXPECT_EQ(selected(IDC_EDITOR_PARAMETER), "14. Filter cutoff");

  // Status 0x92 is a note-on with channel nibble 2, shown as channel 3 because the box counts from
  // 1.
  host.sendMidi(effect, {0x92, 60, 100});
  host.runAudioBlock();
  tick();
  EXPECT_EQ(shownText(IDC_EDITOR_SOURCE_LEARN), "Learn");
  EXPECT_EQ(selected(IDC_EDITOR_SOURCE_TYPE), "Note velocity");
  EXPECT_EQ(selected(IDC_EDITOR_SOURCE_CHANNEL), "3");
  EXPECT_EQ(selected(IDC_EDITOR_SOURCE_NUMBER), "60");
  writePicture("learned");
}

}  // namespace
