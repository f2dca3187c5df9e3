#pragma once

#include <string>

#include "platform/rx/rx.h"
#include "tessaron/ui/FinalChoice.h"

namespace tessaron {

class MappingDialog;

// The "Target" group of the mapping editor: the target type (which replaces the target object) and what the target
// acts on (an action and how it is invoked; a track of the instance's project, an FX of its normal or input chain,
// a parameter of that FX, a send), its conditions, its Learn button, "Go there", and its current value, which the
// user can set directly. The section follows the target's settings and its value (at most one refresh per 50 ms
// batch of value changes) while the window is open; the editor refreshes it when REAPER's tracks or FX change.
//
// Combo items that stand for an FX, a parameter or a send carry its index as item data ("<None>" -1, an appended
// "<n>. <Not present>" n - 1), and a pick stores that, so re-picking a shown fallback item keeps the setting.
//
// Threads: REAPER's main thread.
class TargetSection {
 public:
  explicit TargetSection(MappingDialog& editor);
  TargetSection(const TargetSection&) = delete;
  TargetSection& operator=(const TargetSection&) = delete;

  // Once per window.
  void fillTargetTypeComboBox();
  // Every control from the current target, and the subscriptions to it anew.
  void update();
  void updateLearnButton();
  void unsubscribe() { targetSubscriptions.unsubscribeAll(); }
  // Whether the control is this section's; the editor has a mapping.
  bool onCommand(int id, int notification);
  bool onSlider(int id);

 private:
  void updateTypeComboBox();
  void updateTrackOrActionRow();
  void fillTrackComboBox();
  void selectVirtualTrack();
  void fillActionComboBox();
  void updateFxSendOrInvocationRow();
  void fillFxComboBox();
  void fillSendComboBox();
  void updateConditionCheckBoxes();
  void updateParameterRow();
  void updateValueRow();
  void subscribeToTarget();

  void onTypeNotification(int notification);
  void onTrackOrActionSelected();
  void onFxSendOrInvocationSelected();
  void onParameterSelected();
  void onCheckBox(int id);
  void goThere();

  MappingDialog& editor;
  rx::SubscriptionBag targetSubscriptions;
  FinalChoice typeChoice;
};

}  // namespace tessaron
