// The user sets the value of a mapping's action target in its mapping editor, and the action closes the very
// instance whose editor runs it: REAPER closes a plug-in inside the call that removes it (its track, its FX). The
// editor's window procedure is on the stack while its window, the plug-in window, the mapping list and the instance
// go. Afterwards nothing of them is touched (AddressSanitizer fails the test on a touch of freed memory), every window
// of the instance is gone, nothing failed, the last instance's close takes the plug-in's surface and hooks out of
// REAPER, and REAPER goes on: another instance, or a new one, still works through its own editor.
#include "tests/ui/MappingEditorInReaper.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kestrum/Reaper.h"
#include "sim/Api.h"
#include "tessaron/targets/ActionTarget.h"
#include "tessaron/targets/TrackVolumeTarget.h"

namespace {

// What the user does on the open editor of the action's mapping: each gesture sets the target's value.
struct Gesture {
  const char* name;
  std::function<void()> act;
};

// An action that closes the instance, as the user's REAPER offers it.
struct ClosingAction {
  const char* name;
  // The command name; the test's script that deletes the instance's own FX when empty.
  const char* command;
};

class InstanceClosedFromItsEditorTest : public MappingEditorInReaper {
 protected:
  void SetUp() override {
    MappingEditorInReaper::SetUp();
    reaper.registerScriptAction("DeleteOwnFx", [this] {
      sim::TrackFX_Delete(ownTrack, 0);
      targetLivedThroughTheClose = !beingSet.expired();
      surfacesWhenTheCloseReturned = reaper.surfaceCount();
    });
  }

  // The first mapping of the instance runs the action, on every value (a trigger would skip the value 0).
  void targetTheAction(const ClosingAction& action) {
    const std::string command = *action.command == '\0' ? "_DeleteOwnFx" : action.command;
    auto target = std::make_unique<tessaron::ActionTarget>(instance().containingProject());
    target->commandId.set(kestrum::Reaper::instance().actionByCommandName(command).commandId());
    target->invocationType.set(tessaron::ActionInvocationType::Absolute);
    first().target.set(std::move(target));
    beingSet = mapping(0);
    targetLivedThroughTheClose = false;
  }

  bool isOpen(AEffect* which) {
    const std::vector<AEffect*> open = host.instances();
    return std::find(open.begin(), open.end(), which) != open.end();
  }

  // Another instance, on a track of its own, whose one mapping sets that track's volume.
  AEffect* addVolumeInstance(MediaTrack* track) {
    AEffect* added = addInstance(track);
    tick();
    tessaron::Tessaron& other = plugin(added);
    other.mappingList().addMapping();
    other.mappings().at(0)->target.set(
        std::make_unique<tessaron::TrackVolumeTarget>(other.containingTrack(), other.containingProject()));
    return added;
  }

  // The user opens the instance's editor and its mapping's editor, and moves the volume with the value slider.
  void expectItsEditorSetsTheVolume(AEffect* which, MediaTrack* track) {
    openEditor(which);
    ASSERT_NE(list(), nullptr);
    ASSERT_TRUE(Headless_Click(control(row(0), IDC_ROW_EDIT)));
    ASSERT_NE(editor(), nullptr);
    const double volumeBefore = reaper.trackState(track)->volume;
    EXPECT_TRUE(drag(IDC_EDITOR_VALUE_SLIDER, {(sliderPosition(IDC_EDITOR_VALUE_SLIDER) + 37) % 100}));
    EXPECT_NE(reaper.trackState(track)->volume, volumeBefore);
    EXPECT_TRUE(click(IDC_EDITOR_OK));
    closeEditor(which);
  }

  // The mapping whose target runs the action; whether it (and so the target whose set runs the action) still
  // existed when the script had closed the instance.
  std::weak_ptr<tessaron::Mapping> beingSet;
  bool targetLivedThroughTheClose = false;
  // The plug-in's surfaces registered with REAPER when the script's deletion had returned.
  int surfacesWhenTheCloseReturned = -1;
};

TEST_F(InstanceClosedFromItsEditorTest, TheEditorTouchesNothingOfTheClosedInstanceAndReaperGoesOn) {
  const std::vector<ClosingAction> actions = {
      {"remove the own track", "40005"},
      {"delete the own FX", ""},
  };
  const std::vector<Gesture> gestures = {
      {"drag the value slider", [] { EXPECT_TRUE(drag(IDC_EDITOR_VALUE_SLIDER, {40, 80})); }},
      {"type a value and leave the field", [] { EXPECT_TRUE(type(IDC_EDITOR_VALUE_EDIT, "1")); }},
      {"type a value and click OK",
       [] {
         ASSERT_TRUE(Headless_Type(control(editor(), IDC_EDITOR_VALUE_EDIT), "1", false));
         EXPECT_TRUE(click(IDC_EDITOR_OK));
       }},
      {"type a value and press Enter",
       [] {
         ASSERT_TRUE(Headless_Type(control(editor(), IDC_EDITOR_VALUE_EDIT), "1", false));
         EXPECT_TRUE(Headless_PressKey(VK_RETURN));
       }},
      {"type a value and click the close box",
       [] {
         ASSERT_TRUE(Headless_Type(control(editor(), IDC_EDITOR_VALUE_EDIT), "1", false));
         EXPECT_TRUE(Headless_ClickCloseBox(editor()));
       }},
  };
  AEffect* bystander = nullptr;
  MediaTrack* bystanderTrack = nullptr;
  for (const bool withAnother : {false, true}) {
    for (const ClosingAction& action : actions) {
      for (const Gesture& gesture : gestures) {
        SCOPED_TRACE(std::string(withAnother ? "with another instance, " : "alone, ") + action.name + ", " +
                     gesture.name);
        if (withAnother && bystander == nullptr) {
          bystanderTrack = reaper.addTrack("bystander");
          bystander = addVolumeInstance(bystanderTrack);
        }
        if (effect == nullptr) {
          ownTrack = reaper.addTrack("own");
          effect = addInstance(ownTrack);
          tick();
        }
        reaper.selectTrack(ownTrack, true);
        if (bystanderTrack != nullptr) {
          reaper.selectTrack(bystanderTrack, false);
        }
        addMappings(1);
        targetTheAction(action);
        openMappingEditor();
        ASSERT_NE(editor(), nullptr);

        gesture.act();

        EXPECT_FALSE(isOpen(effect));
        effect = nullptr;
        // Nothing went while its own method was on the stack, and nothing stays behind.
        if (*action.command == '\0') {
          EXPECT_TRUE(targetLivedThroughTheClose);
          // The last instance's teardown waits for the editor's window procedure: REAPER's action never sees the
          // plug-in's surface leave in its middle.
          EXPECT_EQ(surfacesWhenTheCloseReturned, 1);
        }
        EXPECT_TRUE(beingSet.expired());
        EXPECT_TRUE(editors().empty());
        EXPECT_EQ(pluginWindow(), nullptr);
        EXPECT_EQ(list(), nullptr);
        tick();
        EXPECT_EQ(reaper.consoleText(), "");
        EXPECT_EQ(reaper.surfaceCount(), withAnother ? 1 : 0);
        EXPECT_EQ(reaper.audioHookCount(), withAnother ? 1 : 0);

        // REAPER goes on: the other instance works, or a new one does.
        if (withAnother) {
          ASSERT_TRUE(isOpen(bystander));
          expectItsEditorSetsTheVolume(bystander, bystanderTrack);
        } else {
          MediaTrack* laterTrack = reaper.addTrack("later");
          AEffect* later = addVolumeInstance(laterTrack);
          expectItsEditorSetsTheVolume(later, laterTrack);
          host.removeInstance(laterTrack, 0);
        }
        EXPECT_EQ(reaper.consoleText(), "");
      }
    }
  }
}

}  // namespace
