// The mapping editor's target section: rows and labels per target type, the track, FX, parameter, send, action and
// invocation boxes (their contents and what a pick stores, fallback items included), the value row following
// REAPER in batches and setting it (typed values of switch targets, also over a field REAPER has left), "Go there",
// and refreshes when FX come and go.
#include "tests/ui/MappingEditorInReaper.h"

#include <functional>

#include "sim/Api.h"
#include "tessaron/targets/ActionTarget.h"
#include "tessaron/targets/FXParameterTarget.h"
#include "tessaron/targets/TrackSendTarget.h"
#include "tessaron/targets/TrackVolumeTarget.h"

namespace {

using tessaron::VirtualTrackKind;

// Each test starts with three tracks, numbered in REAPER's order: "own" is 1, Bass is 2 and Keys
// is 3, which is why the tests pick "2. Bass" and "3. Keys". The editor is not opened here, so a
// test can add FX and sends or prepare the target before the editor fills its boxes.
class TargetSectionTest : public MappingEditorInReaper {
 protected:
  void SetUp() override {
    MappingEditorInReaper::SetUp();
    // The new mapping starts with an FX parameter target. Tests that cast to FXParameterTarget
    // before any type is picked depend on this.
    addMappings(1);
    bass = reaper.addTrack("Bass");
    keys = reaper.addTrack("Keys");
  }

  // Looked up anew on each call, because picking a target type of another class puts a different
  // object into the mapping. A reference kept across such a pick would still mean the earlier
  // target.
  tessaron::Target& target() { return *first().target.get(); }
  // The cast is to a reference, so a target of the wrong class throws std::bad_cast and the test
  // fails there instead of reading a wrong object.
  template <class T>
  T& targetAs() {
    return dynamic_cast<T&>(target());
  }
  // The static text that reads "Value" (it shares its id with "Parameter").
  static bool valueTextShown() {
    // The id cannot tell the two texts apart, so the search goes by class name and text. The first
    // match decides, and a missing text counts as hidden.
    for (const HeadlessWindow& each : Headless_Walk(editor())) {
      if (each.className == "Static" && each.text == "Value") {
        return each.visible;
      }
    }
    return false;
  }

  MediaTrack* bass = nullptr;
  MediaTrack* keys = nullptr;
};

// Picks every type in one open editor, so each row also checks that the controls of the type
// before it were hidden or relabelled.
TEST_F(TargetSectionTest, EachTargetTypeShowsItsRowsAndLabels) {
  struct Case {
    const char* type;
    const char* trackLabel;  // "" when the row is hidden
    const char* fxLabel;     // "" when the row is hidden
    std::vector<int> shownControls;
    const char* conditionText;
  };
  // The controls whose visibility differs between types. The result is compared as a vector, so
  // each case has to name its controls in this order.
  const std::vector<int> optional = {IDC_EDITOR_INPUT_FX, IDC_EDITOR_PARAMETER, IDC_EDITOR_TRACK_MUST_BE_SELECTED,
                                     IDC_EDITOR_TARGET_CONDITION};
  const std::vector<int> trackOnly = {IDC_EDITOR_TRACK_MUST_BE_SELECTED};
  const std::vector<int> fx = {IDC_EDITOR_INPUT_FX, IDC_EDITOR_TRACK_MUST_BE_SELECTED, IDC_EDITOR_TARGET_CONDITION};
  // The position of a row is the expected numeric value of its TargetType: Action is 0, Track FX
  // parameter is 1, and so on. A new type needs its row at the matching position, not simply at
  // the end.
  const std::vector<Case> cases = {
      {"Action (limited feedback)", "Action", "Invoke", {}, ""},
      {"Track FX parameter",
       "Track",
       "FX",
       {IDC_EDITOR_INPUT_FX, IDC_EDITOR_PARAMETER, IDC_EDITOR_TRACK_MUST_BE_SELECTED, IDC_EDITOR_TARGET_CONDITION},
       "FX must have focus"},
      {"Track volume", "Track", "", trackOnly, ""},
      {"Track send volume", "Track", "Send", trackOnly, ""},
      {"Track pan", "Track", "", trackOnly, ""},
      {"Track arm", "Track", "", trackOnly, ""},
      {"Track selection",
       "Track",
       "",
       {IDC_EDITOR_TRACK_MUST_BE_SELECTED, IDC_EDITOR_TARGET_CONDITION},
       "Select exclusively"},
      {"Track mute (no feedback from automation)", "Track", "", trackOnly, ""},
      {"Track solo", "Track", "", trackOnly, ""},
      {"Track send pan", "Track", "Send", trackOnly, ""},
      {"Master tempo", "", "", {}, ""},
      {"Master playrate", "", "", {}, ""},
      {"Track FX enable (no feedback from automation)", "Track", "FX", fx, "FX must have focus"},
      {"Track FX preset (no feedback)", "Track", "FX", fx, "FX must have focus"},
  };
  openMappingEditor();
  // Catches a type that is offered in the box but has no row here; the loop alone would pass over
  // it.
  EXPECT_EQ(itemsOf(IDC_EDITOR_TARGET_TYPE).size(), cases.size());
  for (std::size_t type = 0; type < cases.size(); ++type) {
    const Case& each = cases[type];
    ASSERT_TRUE(pick(IDC_EDITOR_TARGET_TYPE, each.type)) << each.type;
    EXPECT_EQ(static_cast<std::size_t>(target().getType()), type) << each.type;
    EXPECT_EQ(shown(IDC_EDITOR_TRACK), *each.trackLabel != '\0') << each.type;
    EXPECT_EQ(shown(IDC_EDITOR_TRACK_LABEL), *each.trackLabel != '\0') << each.type;
    if (*each.trackLabel != '\0') {
      EXPECT_EQ(shownText(IDC_EDITOR_TRACK_LABEL), each.trackLabel) << each.type;
    }
    // The FX box serves three purposes: it holds the FX, the send or, for an action, the way to
    // invoke it. The label is what tells the user which one applies.
    EXPECT_EQ(shown(IDC_EDITOR_FX), *each.fxLabel != '\0') << each.type;
    if (*each.fxLabel != '\0') {
      EXPECT_EQ(shownText(IDC_EDITOR_FX_LABEL), each.fxLabel) << each.type;
    }
    EXPECT_EQ(shownOf(optional), each.shownControls) << each.type;
    EXPECT_EQ(shown(IDC_EDITOR_PARAMETER_LABEL), shown(IDC_EDITOR_PARAMETER)) << each.type;
    if (*each.conditionText != '\0') {
      EXPECT_EQ(shownText(IDC_EDITOR_TARGET_CONDITION), each.conditionText) << each.type;
    }
    EXPECT_TRUE(valueTextShown()) << each.type;
    EXPECT_EQ(shownOf({IDC_EDITOR_VALUE_SLIDER, IDC_EDITOR_VALUE_EDIT, IDC_EDITOR_VALUE_UNIT}).size(), 3u);
  }
  // The loop leaves its last row picked, the FX preset type, and no track in this test has an FX.
  EXPECT_EQ(shownText(IDC_EDITOR_VALUE_UNIT), "");  // an FX preset target without FX has no value
}

TEST_F(TargetSectionTest, TheTrackBoxListsThisSelectedMasterAndTheTracks) {
  openMappingEditor();
  ASSERT_TRUE(pick(IDC_EDITOR_TARGET_TYPE, "Track volume"));
  // Three fixed items come before the tracks, so a track's position in the box is its zero-based
  // index plus 3.
  EXPECT_EQ(itemsOf(IDC_EDITOR_TRACK), (std::vector<std::string>{"<This>", "<Selected>", "<Master track>", "1. own",
                                                                 "2. Bass", "3. Keys"}));
  EXPECT_EQ(selected(IDC_EDITOR_TRACK), "<This>");
  // This reference stays usable for the rest of the test because only tracks are picked from here
  // on, not another type.
  auto& volume = targetAs<tessaron::TrackVolumeTarget>();
  ASSERT_TRUE(pick(IDC_EDITOR_TRACK, "3. Keys"));
  EXPECT_EQ(volume.virtualTrack.get().getKind(), VirtualTrackKind::Particular);
  EXPECT_EQ(volume.getTrack()->name(), "Keys");
  ASSERT_TRUE(pick(IDC_EDITOR_TRACK, "<Selected>"));
  EXPECT_EQ(volume.virtualTrack.get().getKind(), VirtualTrackKind::Selected);
  ASSERT_TRUE(pick(IDC_EDITOR_TRACK, "<Master track>"));
  EXPECT_TRUE(volume.getTrack()->isMasterTrack());
  ASSERT_TRUE(pick(IDC_EDITOR_TRACK, "<This>"));
  EXPECT_EQ(volume.virtualTrack.get().getKind(), VirtualTrackKind::This);

  // Changes the target directly instead of through the box; the box has to follow without a tick.
  // Keys has track index 2, so item 3 + 2 = 5 is expected.
  volume.setTrack(kestrum::Track(keys, reaper.currentProject()));
  EXPECT_EQ(Headless_ComboBox(control(editor(), IDC_EDITOR_TRACK)).selection, 5);
  ASSERT_TRUE(click(IDC_EDITOR_TRACK_MUST_BE_SELECTED));
  EXPECT_TRUE(volume.enableOnlyIfTrackIsSelected.get());
}

TEST_F(TargetSectionTest, FxAndParameterItemsStoreTheIndexTheyStandFor) {
  reaper.addFx(keys, "ReaSynth (Cockos)");
  reaper.addFx(keys, "Stand-in Test FX");
  // The last argument puts this FX into the input chain, so it must be absent from the list until
  // the input FX box is checked.
  reaper.addFx(keys, "ReaControlMIDI (Cockos)", true);
  auto& parameter = targetAs<tessaron::FXParameterTarget>();
  parameter.setTrack(kestrum::Track(keys, reaper.currentProject()));
  // An index of -1 means that no FX is chosen. It is set before the editor opens, so the first
  // filling of the box already has to show it.
  parameter.fxIndex.set(-1);
  openMappingEditor();
  // "<None>" stands last, at position 2, yet has to store -1. An item's position in the box is
  // therefore not always the index it stores.
  EXPECT_EQ(itemsOf(IDC_EDITOR_FX),
            (std::vector<std::string>{"1. VSTi: ReaSynth (Cockos)", "2. VST: Stand-in Test FX", "<None>"}));
  EXPECT_EQ(selected(IDC_EDITOR_FX), "<None>");
  ASSERT_TRUE(pick(IDC_EDITOR_FX, "<None>"));
  EXPECT_EQ(parameter.fxIndex.get(), -1);

  // Labels count from 1 and stored indexes from 0, so "2." stores 1 and, below, the parameter "3."
  // stores 2.
  ASSERT_TRUE(pick(IDC_EDITOR_FX, "2. VST: Stand-in Test FX"));
  EXPECT_EQ(parameter.fxIndex.get(), 1);
  EXPECT_EQ(itemsOf(IDC_EDITOR_PARAMETER),
            (std::vector<std::string>{"1. Switch", "2. Steps", "3. Level", "4. Balance"}));
  ASSERT_TRUE(pick(IDC_EDITOR_PARAMETER, "3. Level"));
  EXPECT_EQ(parameter.paramIndex.get(), 2);

  // Indexes that name nothing show as not present and stay when picked.
  parameter.paramIndex.set(9);
  // The FX has four parameters, so index 9 lies past the end. The box adds an item for it,
  // labelled 9 + 1 = 10, and picking that item must not reset the index.
  EXPECT_EQ(selected(IDC_EDITOR_PARAMETER), "10. <Not present>");
  ASSERT_TRUE(pick(IDC_EDITOR_PARAMETER, "10. <Not present>"));
  EXPECT_EQ(parameter.paramIndex.get(), 9);
  parameter.fxIndex.set(5);
  EXPECT_EQ(selected(IDC_EDITOR_FX), "6. <Not present>");
  ASSERT_TRUE(pick(IDC_EDITOR_FX, "6. <Not present>"));
  EXPECT_EQ(parameter.fxIndex.get(), 5);

  // The input chain: its FX and that FX's parameters.
  ASSERT_TRUE(pick(IDC_EDITOR_FX, "1. VSTi: ReaSynth (Cockos)"));
  // The first FX was picked before this click because index 0 exists in both chains. The earlier
  // index 5 would name nothing in the input chain, which holds a single FX.
  ASSERT_TRUE(click(IDC_EDITOR_INPUT_FX));
  EXPECT_TRUE(parameter.isInputFx.get());
  EXPECT_EQ(itemsOf(IDC_EDITOR_FX).front(), "1. VST: ReaControlMIDI (Cockos)");
  EXPECT_EQ(selected(IDC_EDITOR_FX), "1. VST: ReaControlMIDI (Cockos)");
  EXPECT_EQ(itemsOf(IDC_EDITOR_PARAMETER).front(), "1. Bank/Program Enable");
  ASSERT_TRUE(click(IDC_EDITOR_TARGET_CONDITION));
  EXPECT_TRUE(parameter.enableOnlyIfFxHasFocus.get());
}

// Here a tick is enough to refresh the list; no time has to pass first, unlike for the value row.
TEST_F(TargetSectionTest, AddedFxShowInALaterTick) {
  targetAs<tessaron::FXParameterTarget>().setTrack(kestrum::Track(keys, reaper.currentProject()));
  openMappingEditor();
  EXPECT_EQ(itemsOf(IDC_EDITOR_FX), (std::vector<std::string>{"<None>"}));
  reaper.addFx(keys, "ReaSynth (Cockos)");
  tick();
  EXPECT_EQ(itemsOf(IDC_EDITOR_FX), (std::vector<std::string>{"1. VSTi: ReaSynth (Cockos)", "<None>"}));
}

// Sends appear under the name of their destination track, without numbers and without a "<None>"
// item. Their order is the one they were added in, so "own" is index 1.
TEST_F(TargetSectionTest, SendsAreListedByNameAndPickedByIndex) {
  reaper.addSend(keys, bass);
  reaper.addSend(keys, ownTrack);
  openMappingEditor();
  ASSERT_TRUE(pick(IDC_EDITOR_TARGET_TYPE, "Track send volume"));
  ASSERT_TRUE(pick(IDC_EDITOR_TRACK, "3. Keys"));
  EXPECT_EQ(itemsOf(IDC_EDITOR_FX), (std::vector<std::string>{"Bass", "own"}));
  // The send is not chosen yet, and there is no fallback item for that, so the box has no
  // selection.
  EXPECT_EQ(selected(IDC_EDITOR_FX), "");
  ASSERT_TRUE(pick(IDC_EDITOR_FX, "own"));
  EXPECT_EQ(targetAs<tessaron::TrackSendTarget>().sendIndex.get(), 1);
}

TEST_F(TargetSectionTest, TheActionListLoadsWhenOpenedAndTheInvocationIsPicked) {
  openMappingEditor();
  ASSERT_TRUE(pick(IDC_EDITOR_TARGET_TYPE, "Action (limited feedback)"));
  EXPECT_TRUE(itemsOf(IDC_EDITOR_TRACK).empty());
  EXPECT_EQ(itemsOf(IDC_EDITOR_FX), (std::vector<std::string>{"Trigger", "Absolute", "Relative"}));
  // Opening the list is what fills it. Before that the box was empty, since the new target has no
  // action to show.
  ASSERT_TRUE(Headless_DropDownComboBox(control(editor(), IDC_EDITOR_TRACK)));
  const std::vector<std::string> actions = itemsOf(IDC_EDITOR_TRACK);
  ASSERT_GT(actions.size(), 3u);
  ASSERT_TRUE(pick(IDC_EDITOR_TRACK, 2));
  // The reference outlives the closing and reopening of the editor below, because the mapping
  // holds the target and the editor only shows it.
  auto& action = targetAs<tessaron::ActionTarget>();
  EXPECT_EQ(actions[2], "[" + std::to_string(action.commandId.get()) + "] " + action.getActionName());

  // Reopened: only the current action until the list opens, which then selects it.
  ASSERT_TRUE(click(IDC_EDITOR_OK));
  openMappingEditor();
  EXPECT_EQ(itemsOf(IDC_EDITOR_TRACK), (std::vector<std::string>{actions[2]}));
  ASSERT_TRUE(Headless_DropDownComboBox(control(editor(), IDC_EDITOR_TRACK)));
  EXPECT_EQ(itemsOf(IDC_EDITOR_TRACK), actions);
  EXPECT_EQ(selected(IDC_EDITOR_TRACK), actions[2]);
  ASSERT_TRUE(pick(IDC_EDITOR_FX, "Relative"));
  EXPECT_EQ(action.invocationType.get(), tessaron::ActionInvocationType::Relative);
}

TEST_F(TargetSectionTest, TheValueRowFollowsReaperOncePerBatchAndSetsItAtOnce) {
  auto volume = std::make_unique<tessaron::TrackVolumeTarget>(instance().containingTrack(),
                                                              kestrum::Project(reaper.currentProject()));
  volume->setTrack(kestrum::Track(bass, reaper.currentProject()));
  // The mapping takes over ownership here, so the local pointer is empty afterwards and the test
  // goes through first().target.
  first().target.set(std::move(volume));
  openMappingEditor();
  EXPECT_EQ(shownText(IDC_EDITOR_VALUE_EDIT), "0.00");
  EXPECT_EQ(shownText(IDC_EDITOR_VALUE_UNIT), "dB");

  // Two changes within one batch: only the later one may show. 0.25 is 20 * log10(0.25) = -12.04
  // dB, while 0.5 would read -6.02.
  reaper.setTrackVolume(bass, 0.5);
  reaper.setTrackVolume(bass, 0.25);
  // A tick without elapsed time must leave the field alone; the batch is only due after the 50 ms
  // below.
  tick();
  EXPECT_EQ(shownText(IDC_EDITOR_VALUE_EDIT), "0.00");
  advance(std::chrono::milliseconds(50));
  tick();
  EXPECT_EQ(shownText(IDC_EDITOR_VALUE_EDIT), "-12.04");
  // A thousand changes flush at once.
  for (int i = 0; i < 1000; ++i) {
    // Only the last change sets 1.0, which is 0 dB; those before it stay below 0.4. Reading "0.00"
    // without a tick therefore proves that the thousandth change itself caused the refresh.
    reaper.setTrackVolume(bass, i == 999 ? 1.0 : 0.3 + i * 0.0001);
  }
  EXPECT_EQ(shownText(IDC_EDITOR_VALUE_EDIT), "0.00");

  // Typed values reach REAPER at once, also while control is disabled for the mapping.
  ASSERT_TRUE(click(IDC_EDITOR_CONTROL_ENABLED));
  ASSERT_FALSE(first().controlIsEnabled.get());
  ASSERT_TRUE(type(IDC_EDITOR_VALUE_EDIT, "-6.02"));
  // -6.02 dB is a factor of about 0.50003, so the rounded text needs the tolerance.
  EXPECT_NEAR(reaper.trackState(bass)->volume, 0.5, 1e-3);
  // The slider runs in percent of the target's range, and the last position of the drag counts: 20
  // gives 0.2.
  ASSERT_TRUE(drag(IDC_EDITOR_VALUE_SLIDER, {40, 20}));
  EXPECT_NEAR(first().target.get()->getCurrentValue(), 0.2, 1e-9);
}

// A switch-like target's value field speaks percent: it shows "0" or "100" and the unit label "Off" or "On". The
// user types a value and leaves the field or presses Enter; REAPER follows, also when the field still shows a state
// that REAPER has left: before the editor's next refresh, or without telling (automation, a script). "On" and "Off"
// are no numbers: refused, they change nothing.
TEST_F(TargetSectionTest, TypingIntoASwitchTargetsValueFieldSwitchesReaper) {
  const int fx = reaper.addFx(bass, "ReaSynth (Cockos)");
  // One switchable property of Bass. isOn reads REAPER's state rather than the editor's, and
  // switchAsUser changes it in the way that REAPER reports.
  struct Switch {
    const char* type;
    std::function<bool()> isOn;
    std::function<void(bool)> switchAsUser;
    const char* infoKey;  // REAPER's track attribute a script sets without telling; none for the FX
  };
  const std::vector<Switch> switches = {
      {"Track mute (no feedback from automation)", [&] { return reaper.trackState(bass)->muted; },
       [&](bool on) { reaper.setTrackMute(bass, on); }, "B_MUTE"},
      {"Track arm", [&] { return reaper.trackState(bass)->armed != 0; },
       [&](bool on) { reaper.setTrackArm(bass, on); }, "I_RECARM"},
      {"Track solo", [&] { return reaper.trackState(bass)->solo != 0; },
       [&](bool on) { reaper.setTrackSolo(bass, on); }, "I_SOLO"},
      {"Track selection", [&] { return reaper.trackState(bass)->selected != 0; },
       [&](bool on) { reaper.selectTrack(bass, on); }, "I_SELECTED"},
      {"Track FX enable (no feedback from automation)",
       [&] { return reaper.trackState(bass)->normalFx.fx.at(static_cast<std::size_t>(fx)).enabled; },
       [&](bool on) { reaper.setFxEnabled(bass, fx, on); }, nullptr},
  };
  // How REAPER came to the state before the user types.
  enum class Came { Shown, NotYetShown, Untold };
  const char* const cameNames[] = {"shown", "not yet shown", "untold"};
  struct Typing {
    const char* typed;
    bool before;
    bool after;
    Came came;
  };
  // "1" is expected to switch on, so one percent is enough. The rows with words start in the state
  // opposite to the word, so a word taken as a value would show up as a change.
  const std::vector<Typing> typings = {
      {"0", true, false, Came::Shown},           {"100", false, true, Came::Shown},
      {"0.0", true, false, Came::Shown},         {"1", false, true, Came::Shown},
      {"0", true, false, Came::NotYetShown},     {"100", false, true, Came::NotYetShown},
      {"0", true, false, Came::Untold},          {"100", false, true, Came::Untold},
      {"Off", true, true, Came::Shown},          {"On", false, false, Came::Shown},
  };
  for (const Switch& each : switches) {
    if (editor() == nullptr) {
      openMappingEditor();
    }
    ASSERT_TRUE(pick(IDC_EDITOR_TARGET_TYPE, each.type));
    ASSERT_TRUE(pick(IDC_EDITOR_TRACK, "2. Bass"));
    // Only the FX type shows this box. The pick goes by position, which equals the FX index
    // because the FX items come first.
    if (shown(IDC_EDITOR_FX)) {
      ASSERT_TRUE(pick(IDC_EDITOR_FX, fx));
    }
    for (const Typing& typing : typings) {
      for (const bool enter : {false, true}) {
        const std::string what = std::string(each.type) + ", typed " + typing.typed + (enter ? ", Enter" : ", left") +
                                 ", " + cameNames[static_cast<int>(typing.came)];
        if (typing.came == Came::Untold && each.infoKey == nullptr) {
          continue;
        }
        // Pressing Enter can close the editor, so a round may have to open it again.
        if (editor() == nullptr) {
          openMappingEditor();
        }
        // The field shows the state the typing starts from; the other one when REAPER's change has not reached it.
        each.switchAsUser(typing.came == Came::Shown ? typing.before : !typing.before);
        // Lets the batch fall due, so that the field has taken over REAPER's state before the
        // typing is set up.
        advance(std::chrono::milliseconds(50));
        tick();
        ASSERT_EQ(shownText(IDC_EDITOR_VALUE_EDIT), each.isOn() ? "100" : "0") << what;
        ASSERT_EQ(shownText(IDC_EDITOR_VALUE_UNIT), std::string("%  ") + (each.isOn() ? "On" : "Off")) << what;
        // Makes the field stale. For "0" with before = true, REAPER was off and the field reads
        // "0"; now REAPER goes on. The typed text equals the text already shown, yet REAPER must
        // still switch off.
        if (typing.came == Came::NotYetShown) {
          each.switchAsUser(typing.before);
        } else if (typing.came == Came::Untold) {
          sim::SetMediaTrackInfo_Value(bass, each.infoKey, typing.before ? 1 : 0);
        }
        // Both ways of changing REAPER must really have led to the starting state; otherwise the
        // check after typing could pass without anything having happened.
        ASSERT_EQ(each.isOn(), typing.before) << what;

        // The last argument decides whether the focus leaves the field after typing. For the Enter
        // rounds it stays, so that the key press is what commits the text.
        ASSERT_TRUE(Headless_Type(control(editor(), IDC_EDITOR_VALUE_EDIT), typing.typed, !enter)) << what;
        if (enter) {
          ASSERT_TRUE(Headless_PressKey(VK_RETURN)) << what;
        }
        EXPECT_EQ(each.isOn(), typing.after) << what;
      }
    }
  }
}

// A field showing a state REAPER has left: tabbing through it moves nothing in REAPER; typing its text is the user's
// text, which the refresh arriving meanwhile does not overwrite.
TEST_F(TargetSectionTest, AStaleValueFieldMovesNothingUntilTypedAndTheTypedTextOutlastsTheRefresh) {
  openMappingEditor();
  ASSERT_TRUE(pick(IDC_EDITOR_TARGET_TYPE, "Track mute (no feedback from automation)"));
  ASSERT_TRUE(pick(IDC_EDITOR_TRACK, "2. Bass"));
  ASSERT_EQ(shownText(IDC_EDITOR_VALUE_EDIT), "0");
  // Set without a report, so the field keeps showing "0" while the track is muted.
  sim::SetMediaTrackInfo_Value(bass, "B_MUTE", 1);
  ASSERT_TRUE(Headless_Focus(control(editor(), IDC_EDITOR_VALUE_EDIT)));
  // Leaving the field without typing must not commit its stale "0", which would unmute the track.
  Headless_FocusNowhere();
  EXPECT_TRUE(reaper.trackState(bass)->muted);

  // Back to unmuted first, so that the reported mute that follows is a real change and a refresh
  // with "100" becomes pending.
  sim::SetMediaTrackInfo_Value(bass, "B_MUTE", 0);
  reaper.setTrackMute(bass, true);  // reported: the field would follow in the next batch
  // The focus stays in the field, so the text is still uncommitted when the refresh falls due.
  ASSERT_TRUE(Headless_Type(control(editor(), IDC_EDITOR_VALUE_EDIT), "0", false));
  advance(std::chrono::milliseconds(50));
  tick();
  EXPECT_EQ(shownText(IDC_EDITOR_VALUE_EDIT), "0");
  // Only now is the typed "0" committed, and it unmutes the track.
  Headless_FocusNowhere();
  EXPECT_FALSE(reaper.trackState(bass)->muted);
  EXPECT_EQ(shownText(IDC_EDITOR_VALUE_EDIT), "0");
  EXPECT_EQ(shownText(IDC_EDITOR_VALUE_UNIT), "%  Off");
}

TEST_F(TargetSectionTest, LearningATargetFromTheEditorShowsItAndTheButtonFollows) {
  const int fx = reaper.addFx(keys, "ReaSynth (Cockos)");
  openMappingEditor();
  ASSERT_TRUE(click(IDC_EDITOR_TARGET_LEARN));
  EXPECT_EQ(shownText(IDC_EDITOR_TARGET_LEARN), "Stop learning");
  // Parameter index 13 appears as "14." in the box, and the value 0.25 puts the slider at 25.
  reaper.touchFxParameter(keys, fx, 13, 0.25);
  tick();
  EXPECT_EQ(shownText(IDC_EDITOR_TARGET_LEARN), "Learn");
  EXPECT_EQ(selected(IDC_EDITOR_TRACK), "3. Keys");
  EXPECT_EQ(selected(IDC_EDITOR_PARAMETER), "14. Filter cutoff");
  EXPECT_EQ(sliderPosition(IDC_EDITOR_VALUE_SLIDER), 25);
}

TEST_F(TargetSectionTest, GoThereShowsTheTargetOnceAlsoWhenTheMappingIsRemovedRightAfter) {
  auto& volume = targetAs<tessaron::FXParameterTarget>();
  volume.setTrack(kestrum::Track(keys, reaper.currentProject()));
  openMappingEditor();
  ASSERT_TRUE(pick(IDC_EDITOR_TARGET_TYPE, "Track volume"));
  ASSERT_TRUE(pick(IDC_EDITOR_TRACK, "3. Keys"));
  ASSERT_TRUE(click(IDC_EDITOR_GO_THERE));
  // The click alone selects nothing yet; the target is shown in the next tick.
  EXPECT_EQ(reaper.trackState(keys)->selected, 0);
  // Removing the mapping closes its editor while the request is still pending. The request must
  // therefore not depend on either of them when the tick carries it out.
  instance().mappingList().removeMapping(mapping(0));
  EXPECT_TRUE(editors().empty());
  tick();
  EXPECT_EQ(reaper.trackState(keys)->selected, 1);
  EXPECT_EQ(reaper.trackState(bass)->selected, 0);
}

}  // namespace
