#pragma once

#include "platform/rx/rx.h"
#include "tessaron/ui/FinalChoice.h"

namespace tessaron {

class MappingDialog;

// The "Source" group of the mapping editor: which MIDI the mapping reads (the source type, which replaces the
// source object) and that source's settings (channel or input device, number, (N)RPN kind, 14-bit, character or
// clock message), with the source's Learn button. Each control writes one property of the current source; the
// section follows the source's properties while the window is open.
//
// Threads: REAPER's main thread.
class SourceSection {
 public:
  explicit SourceSection(MappingDialog& editor);
  SourceSection(const SourceSection&) = delete;
  SourceSection& operator=(const SourceSection&) = delete;

  // Once per window.
  void fillSourceTypeComboBox();
  void fillChannelComboBox();
  void fillNumberComboBox();
  void fillCharacterComboBox();

  // Every control from the current source, and the subscriptions to it anew.
  void update();
  void updateLearnButton();
  void unsubscribe() { sourceSubscriptions.unsubscribeAll(); }
  // Whether the control is this section's; the editor has a mapping.
  bool onCommand(int id, int notification);

 private:
  void updateTypeComboBox();
  void updateChannelRow();
  void update14BitCheckBox();
  void updateRpnCheckBox();
  void updateNumberRow();
  void updateCharacterRow();
  void subscribeToSource();

  void onTypeNotification(int notification);
  void onChannelSelected();
  void onNumberSelected();
  void commitParameterNumber(const std::string& text);
  void onCharacterSelected();

  MappingDialog& editor;
  rx::SubscriptionBag sourceSubscriptions;
  FinalChoice typeChoice;
};

}  // namespace tessaron
