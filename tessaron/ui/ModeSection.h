#pragma once

#include <string>

#include "platform/rx/rx.h"
#include "tessaron/model/Property.h"
#include "tessaron/ui/FinalChoice.h"

namespace tessaron {

class MappingDialog;
class RelativeMode;

// The "Mode" group of the mapping editor: the mode type (which replaces the mode object with a fresh one), "Reset to
// defaults", and the mode's settings: source and target ranges, jumps, step sizes, reverse, out-of-range handling
// or rotation, rounding, scale mode and the two EEL transformations. Which rows show depends on the mode type and,
// for some, on the source and the target. Each control writes one property of the current mode; the section follows
// the mode's properties while the window is open.
//
// Threads: REAPER's main thread.
class ModeSection {
 public:
  explicit ModeSection(MappingDialog& editor);
  ModeSection(const ModeSection&) = delete;
  ModeSection& operator=(const ModeSection&) = delete;

  // Once per window.
  void fillModeTypeComboBox();
  // Every control from the current mode, and the subscriptions to it anew.
  void update();
  void unsubscribe() { modeSubscriptions.unsubscribeAll(); }
  // Whether the control is this section's; the editor has a mapping.
  bool onCommand(int id, int notification);
  bool onSlider(int id);

 private:
  void updateTypeComboBox();
  void updateSourceRows();
  void updateMinTargetRow();
  void updateMaxTargetRow();
  void updateJumpRows();
  void updateMinJumpRow();
  void updateMaxJumpRow();
  void updateMinStepRow();
  void updateMaxStepRow();
  void showStepRow(int label, int slider, int edit, int unitLabel, Property<double> RelativeMode::*bound);
  void updateReverseCheckBox();
  void updateOutOfRangeOrRotateCheckBox();
  void updateRoundCheckBox();
  void updateScaleModeCheckBox();
  void updateEelRows();
  void updateControlTransformation();
  void updateFeedbackTransformation();
  void subscribeToMode();

  void onTypeNotification(int notification);
  void onCheckBox(int id);
  // Leaves one of the section's edits; `refresh` shows the row again.
  template <class Commit, class Refresh>
  void leaveEdit(int id, Commit commit, Refresh refresh);

  MappingDialog& editor;
  rx::SubscriptionBag modeSubscriptions;
  FinalChoice typeChoice;
};

}  // namespace tessaron
