/*
 * Shows the mapping's current Target in the dialog and carries edits back to it. update() redraws
 * the rows and subscribes to the target; onCommand() and onSlider() take the user's input and set
 * a property, a new target or the live value. Several controls are shared: the track box also
 * lists actions, the FX box also lists sends or invocation types, and one check box serves two
 * conditions. Refreshers and handlers therefore branch on the target's class in matching ways and
 * have to be changed together. List entries lead back to the model by position or by item data,
 * depending on the box.
 */
#include "tessaron/ui/TargetSection.h"

#include <chrono>
#include <exception>
#include <vector>

#include "kestrum/FailureReporting.h"
#include "kestrum/Reaper.h"
#include "tessaron/model/OwnChangeScope.h"
#include "tessaron/plugin/Tessaron.h"
#include "tessaron/targets/ActionTarget.h"
#include "tessaron/targets/FXParameterTarget.h"
#include "tessaron/targets/Labels.h"
#include "tessaron/targets/TargetFactories.h"
#include "tessaron/targets/TrackSelectionTarget.h"
#include "tessaron/targets/TrackSendTarget.h"
#include "tessaron/ui/MappingDialog.h"
#include "tessaron/ui/Resources.h"
#include "zorvantic/rx_operators/WaitForSomeMoreItems.h"

namespace tessaron {

namespace target_section_detail {

// Value changes of a target come in bursts (a fader moved in REAPER): the value row follows once per batch.
constexpr int valueBatchMaxItemCount = 1000;
constexpr std::chrono::milliseconds valueBatchWaitTime{50};

// Needs a mapping, as nothing is checked here. The temporary pointer from getMapping() is gone on
// return, so the reference is good just as long as the mapping itself still holds this target.
Target& targetOf(const MappingDialog& editor) { return *editor.getMapping()->target.get(); }

// The targets that have neither a track nor an action. updateTrackOrActionRow() takes everything
// else that is not an ActionTarget for a TrackTarget, so a further type without a track has to be
// listed here, or the cast in selectVirtualTrack() throws.
bool isMasterTarget(const Target& target) {
  return target.getType() == TargetType::MasterTempo || target.getType() == TargetType::MasterPlayrate;
}

}  // namespace target_section_detail

using namespace target_section_detail;

TargetSection::TargetSection(MappingDialog& editor) : editor(editor) {}

void TargetSection::fillTargetTypeComboBox() {
  std::vector<std::string> types;
  // Adds the labels in numeric order, so that a position in the box is the TargetType value, both
  // when selecting and when creating a target.
  for (int type = 0; type < targetTypeCount; ++type) {
    types.push_back(getTargetTypeLabel(static_cast<TargetType>(type)));
  }
  Dialog::addComboBoxItems(editor.getControl(IDC_EDITOR_TARGET_TYPE), types);
}

// --- Refreshers ---

void TargetSection::update() {
  // Drops the subscriptions to the previous target before anything is redrawn, and subscribes
  // again once all rows show the current one.
  targetSubscriptions.unsubscribeAll();
  updateTypeComboBox();
  updateTrackOrActionRow();
  updateFxSendOrInvocationRow();
  updateConditionCheckBoxes();
  updateParameterRow();
  updateValueRow();
  updateLearnButton();
  subscribeToTarget();
}

void TargetSection::updateTypeComboBox() {
  Dialog::selectComboBoxIndex(editor.getControl(IDC_EDITOR_TARGET_TYPE),
                              static_cast<int>(targetOf(editor).getType()));
}

void TargetSection::updateLearnButton() {
  // True just for the mapping open in this editor; a target being learned for another mapping
  // leaves the button at "Learn".
  const bool learning = editor.getPlugin().mappingList().mappingBeingTargetLearned.get() == editor.getMapping();
  Dialog::setText(editor.getControl(IDC_EDITOR_TARGET_LEARN), learning ? "Stop learning" : "Learn");
}

void TargetSection::updateTrackOrActionRow() {
  const HWND label = editor.getControl(IDC_EDITOR_TRACK_LABEL);
  const HWND box = editor.getControl(IDC_EDITOR_TRACK);
  // The box is emptied for every kind of target, since it may still hold tracks from one target
  // while the next one needs an action.
  Dialog::clearComboBox(box);
  Target& target = targetOf(editor);
  if (isMasterTarget(target)) {
    Dialog::hide(label);
    Dialog::hide(box);
    return;
  }
  if (auto* action = dynamic_cast<ActionTarget*>(&target)) {
    Dialog::setText(label, "Action");
    // Adds the current action as the only entry, enough for the closed box; fillActionComboBox()
    // brings the rest when the list drops down. The command id goes into the item data, where
    // onTrackOrActionSelected() reads it. With no action set, the box stays empty.
    if (const boost::optional<kestrum::Action> current = action->getAction()) {
      Dialog::addComboBoxItem(box, "[" + std::to_string(current->commandId()) + "] " + current->name());
      Dialog::setComboBoxItemData(box, 0, current->commandId());
      Dialog::selectComboBoxIndex(box, 0);
    }
  } else {
    fillTrackComboBox();
    selectVirtualTrack();
  }
  Dialog::show(label);
  Dialog::show(box);
}

void TargetSection::fillTrackComboBox() {
  const HWND box = editor.getControl(IDC_EDITOR_TRACK);
  Dialog::setText(editor.getControl(IDC_EDITOR_TRACK_LABEL), "Track");
  const kestrum::Project project = editor.getPlugin().containingProject();
  // Fixes the layout that selectVirtualTrack() and onTrackOrActionSelected() count on: 0 is
  // "<This>", 1 "<Selected>", 2 the master track, and the project's tracks follow from 3 in index
  // order.
  Dialog::addComboBoxItems(box, {"<This>", "<Selected>", trackLabel(project.masterTrack())});
  project.tracks().subscribe([box](const kestrum::Track& track) { Dialog::addComboBoxItem(box, trackLabel(track)); });
}

void TargetSection::selectVirtualTrack() {
  const HWND box = editor.getControl(IDC_EDITOR_TRACK);
  const VirtualTrack track = dynamic_cast<TrackTarget&>(targetOf(editor)).virtualTrack.get();
  switch (track.getKind()) {
    case VirtualTrackKind::This:
      Dialog::selectComboBoxIndex(box, 0);
      return;
    case VirtualTrackKind::Selected:
      Dialog::selectComboBoxIndex(box, 1);
      return;
    case VirtualTrackKind::Particular:
      // A track with index 4 is selected at position 7, after the three fixed entries. If the
      // virtual track yields no track, -1 clears the selection instead of showing a wrong one.
      if (const boost::optional<kestrum::Track> particular = track.getTrack()) {
        Dialog::selectComboBoxIndex(box, particular->isMasterTrack() ? 2 : particular->index() + 3);
      } else {
        Dialog::selectComboBoxIndex(box, -1);
      }
      return;
  }
}

// The whole list only when the user opens it: REAPER has thousands of actions.
void TargetSection::fillActionComboBox() {
  const HWND box = editor.getControl(IDC_EDITOR_TRACK);
  auto* action = dynamic_cast<ActionTarget*>(&targetOf(editor));
  // The drop-down notification also comes when the box lists tracks, hence the null check. More
  // than one entry means the actions are already loaded, so opening the list again does not load
  // them twice.
  if (action == nullptr || Dialog::getComboBoxItemCount(box) > 1) {
    return;
  }
  // Removes the single entry for the current action, which would otherwise appear a second time in
  // the full list.
  Dialog::clearComboBox(box);
  kestrum::Reaper::instance().mainSection().actions().subscribe([box](const kestrum::Action& each) {
    Dialog::addComboBoxItem(box, "[" + std::to_string(each.commandId()) + "] " + each.name());
    Dialog::setComboBoxItemData(box, Dialog::getComboBoxItemCount(box) - 1, each.commandId());
  });
  // The list was just rebuilt, so the selection must be made anew. The action's index serves as
  // its position, which holds as long as actions() delivers them in index order.
  if (const boost::optional<kestrum::Action> current = action->getAction(); current && current->isAvailable()) {
    Dialog::selectComboBoxIndex(box, current->index());
  }
}

void TargetSection::updateFxSendOrInvocationRow() {
  const HWND label = editor.getControl(IDC_EDITOR_FX_LABEL);
  const HWND box = editor.getControl(IDC_EDITOR_FX);
  const HWND inputFx = editor.getControl(IDC_EDITOR_INPUT_FX);
  // The three kinds of content share this box, so the previous entries go first. Targets that are
  // none of the three hide the whole row, including the input FX check box.
  Dialog::clearComboBox(box);
  Target& target = targetOf(editor);
  if (auto* action = dynamic_cast<ActionTarget*>(&target)) {
    Dialog::setText(label, "Invoke");
    // The order must match the values of ActionInvocationType, because both the selection below
    // and onFxSendOrInvocationSelected() cast between position and enum.
    Dialog::addComboBoxItems(box, {"Trigger", "Absolute", "Relative"});
    Dialog::selectComboBoxIndex(box, static_cast<int>(action->invocationType.get()));
    Dialog::hide(inputFx);
  } else if (auto* fx = dynamic_cast<FxTarget*>(&target)) {
    Dialog::setText(label, "FX");
    fillFxComboBox();
    Dialog::setChecked(inputFx, fx->isInputFx.get());
    Dialog::show(inputFx);
  } else if (dynamic_cast<TrackSendTarget*>(&target) != nullptr) {
    Dialog::setText(label, "Send");
    fillSendComboBox();
    Dialog::hide(inputFx);
  } else {
    Dialog::hide(label);
    Dialog::hide(box);
    Dialog::hide(inputFx);
    return;
  }
  Dialog::show(label);
  Dialog::show(box);
}

void TargetSection::fillFxComboBox() {
  const HWND box = editor.getControl(IDC_EDITOR_FX);
  auto& target = dynamic_cast<FxTarget&>(targetOf(editor));
  const boost::optional<kestrum::Track> track = target.getTrack();
  // Without an available track the chain cannot be listed. The selection at the end still runs, so
  // the stored FX index is shown even then.
  if (track && track->isAvailable()) {
    const kestrum::FxChain chain = target.isInputFx.get() ? track->inputFxChain() : track->normalFxChain();
    chain.fxs().subscribe([box](const kestrum::Fx& fx) {
      // The count before adding is the position the new entry will get. It goes into the label and
      // into the item data: the first FX gets 0, the second 1.
      const int index = Dialog::getComboBoxItemCount(box);
      Dialog::addComboBoxItem(box, fxLabel(fx, index));
      Dialog::setComboBoxItemData(box, index, index);
    });
  }
  // Passes a label made without an FX, for an index the chain does not have. With two FX listed
  // and a stored index of 3, the entries carry 0 and 1, so none of them matches.
  const int fxIndex = target.fxIndex.get();
  Dialog::selectComboBoxItemByData(box, 0, fxIndex, fxLabel(boost::none, fxIndex));
}

void TargetSection::fillSendComboBox() {
  const HWND box = editor.getControl(IDC_EDITOR_FX);
  auto& target = dynamic_cast<TrackSendTarget&>(targetOf(editor));
  const boost::optional<kestrum::Track> track = target.getTrack();
  // No track means no sends to list; the box stays empty and nothing is selected.
  if (!track || !track->isAvailable()) {
    return;
  }
  track->sends().subscribe([box](const kestrum::TrackSend& send) {
    const int index = Dialog::getComboBoxItemCount(box);
    Dialog::addComboBoxItem(box, send.name());
    Dialog::setComboBoxItemData(box, index, index);
  });
  // An index of -1 stands for no send chosen, so the selection is left alone. Otherwise the send
  // index is the position, as the sends were added from 0 upward.
  if (target.sendIndex.get() != -1) {
    Dialog::selectComboBoxIndex(box, target.sendIndex.get());
  }
}

void TargetSection::updateConditionCheckBoxes() {
  const HWND condition = editor.getControl(IDC_EDITOR_TARGET_CONDITION);
  const HWND trackSelected = editor.getControl(IDC_EDITOR_TRACK_MUST_BE_SELECTED);
  Target& target = targetOf(editor);
  // One check box with two meanings. onCheckBox() tests the classes in the same order, so that the
  // box writes the property whose text it shows; other targets hide it.
  if (auto* fx = dynamic_cast<FxTarget*>(&target)) {
    Dialog::setText(condition, "FX must have focus");
    Dialog::setChecked(condition, fx->enableOnlyIfFxHasFocus.get());
    Dialog::show(condition);
  } else if (auto* selection = dynamic_cast<TrackSelectionTarget*>(&target)) {
    Dialog::setText(condition, "Select exclusively");
    Dialog::setChecked(condition, selection->selectExclusively.get());
    Dialog::show(condition);
  } else {
    Dialog::hide(condition);
  }
  // Independent of the condition above: an FX target that is also a TrackTarget shows both check
  // boxes.
  if (auto* track = dynamic_cast<TrackTarget*>(&target)) {
    Dialog::setChecked(trackSelected, track->enableOnlyIfTrackIsSelected.get());
    Dialog::show(trackSelected);
  } else {
    Dialog::hide(trackSelected);
  }
}

void TargetSection::updateParameterRow() {
  const HWND label = editor.getControl(IDC_EDITOR_PARAMETER_LABEL);
  const HWND box = editor.getControl(IDC_EDITOR_PARAMETER);
  Dialog::clearComboBox(box);
  auto* target = dynamic_cast<FXParameterTarget*>(&targetOf(editor));
  if (target == nullptr) {
    Dialog::hide(label);
    Dialog::hide(box);
    return;
  }
  Dialog::show(label);
  Dialog::show(box);
  // The parameters can be listed only while the FX exists. The row stays visible without it, and
  // the selection after this block still presents the stored index.
  if (const boost::optional<kestrum::Fx> fx = target->getFx(); fx && fx->isAvailable()) {
    fx->parameters().subscribe([box](const kestrum::FxParameter& parameter) {
      const int index = Dialog::getComboBoxItemCount(box);
      Dialog::addComboBoxItem(box, fxParameterLabel(parameter, index));
      Dialog::setComboBoxItemData(box, index, index);
    });
  }
  // The label made without a parameter is for an index not in the list, for example 12 when the FX
  // could not be found and no entry was added.
  const int paramIndex = target->paramIndex.get();
  Dialog::selectComboBoxItemByData(box, 0, paramIndex, fxParameterLabel(boost::none, paramIndex));
}

void TargetSection::updateValueRow() {
  // Reads the value from the target at the time of the call, so a late refresh shows the present
  // state and not the one that triggered it.
  editor.valueFields().showTargetValue(IDC_EDITOR_VALUE_SLIDER, IDC_EDITOR_VALUE_EDIT, IDC_EDITOR_VALUE_UNIT,
                                       targetOf(editor).getCurrentValue());
}

void TargetSection::subscribeToTarget() {
  Target& target = targetOf(editor);
  // The batches are timed on the main thread's scheduler, because the refresh they lead to touches
  // window controls.
  const rx::OneWorkerCoordination mainThread(kestrum::Reaper::instance().mainThreadScheduler());
  const rx::Observable<bool> valueBatches =
      target.valueChanged()
          .lift<std::vector<bool>>(
              zorvantic::rx_operators::waitForSomeMoreItems(valueBatchMaxItemCount, valueBatchWaitTime, mainThread))
          .map([](const std::vector<bool>&) { return true; });
  targetSubscriptions.add(editor.refreshOnChange(valueBatches, [this] { updateValueRow(); }));
  if (auto* track = dynamic_cast<TrackTarget*>(&target)) {
    // The FX, send, parameter and value rows all hang on the track, so a new track refreshes the
    // whole section through the editor, and the mode section with it.
    targetSubscriptions.add(editor.refreshOnChange(track->virtualTrack.changed(), [this] {
      editor.updateTargetSection();
      editor.updateModeSection();
    }));
  }
  if (auto* fx = dynamic_cast<FxTarget*>(&target)) {
    // What depends on the FX: its own row, the parameter list, the value and the mode section. The
    // track row is left out, since none of the three streams below changes the track.
    const auto refreshFx = [this] {
      updateFxSendOrInvocationRow();
      updateParameterRow();
      updateValueRow();
      editor.updateModeSection();
    };
    targetSubscriptions.add(editor.refreshOnChange(
        rx::merge(fx->fxChanged(), fx->isInputFx.changed(), fx->fxIndex.changed()), refreshFx));
  }
  if (auto* parameter = dynamic_cast<FXParameterTarget*>(&target)) {
    // Another parameter of the same FX leaves the FX row as it is, so only the parameter, the
    // value and the mode section are refreshed.
    targetSubscriptions.add(editor.refreshOnChange(parameter->paramIndex.changed(), [this] {
      updateParameterRow();
      updateValueRow();
      editor.updateModeSection();
    }));
  }
  if (auto* action = dynamic_cast<ActionTarget*>(&target)) {
    targetSubscriptions.add(editor.refreshOnChange(action->invocationType.changed(), [this] {
      updateFxSendOrInvocationRow();
      editor.updateModeSection();
    }));
  }
}

// --- User input ---

bool TargetSection::onCommand(int id, int notification) {
  switch (id) {
    case IDC_EDITOR_TARGET_TYPE:
      onTypeNotification(notification);
      return true;
    case IDC_EDITOR_TRACK:
      // Dropping the list down loads the actions before the user picks one. For a track target
      // that call returns at once, as its list is already complete.
      if (notification == CBN_DROPDOWN) {
        fillActionComboBox();
      } else if (notification == CBN_SELCHANGE) {
        onTrackOrActionSelected();
      }
      return true;
    case IDC_EDITOR_FX:
      if (notification == CBN_SELCHANGE) {
        onFxSendOrInvocationSelected();
      }
      return true;
    case IDC_EDITOR_PARAMETER:
      if (notification == CBN_SELCHANGE) {
        onParameterSelected();
      }
      return true;
    case IDC_EDITOR_INPUT_FX:
    case IDC_EDITOR_TARGET_CONDITION:
    case IDC_EDITOR_TRACK_MUST_BE_SELECTED:
      onCheckBox(id);
      return true;
    case IDC_EDITOR_VALUE_EDIT:
      if (notification == EN_KILLFOCUS) {
        // REAPER changes at once, whether control is enabled for the mapping or not.
        ValueFields& fields = editor.valueFields();
        // The lambdas below hold the fields and the target by reference, so they may run only
        // while this target exists and must not be stored beyond that.
        Target& target = targetOf(editor);
        editor.editTexts().leave(
            editor.getControl(id),
            [&fields, &target](const std::string& text) {
              fields.commitTargetValue(text, [&target](double value) {
                const OwnChangeScope ownChange;  // the target outlives the set
                target.setValue(value, false);
              });
            },
            [this] { updateValueRow(); });
      }
      return true;
    case IDC_EDITOR_TARGET_LEARN:
      // Hands over a shared pointer of its own, so the mapping stays alive during the call
      // whatever happens to the editor's.
      editor.getPlugin().toggleLearnTarget(std::shared_ptr<Mapping>(editor.getMapping()));
      return true;
    case IDC_EDITOR_GO_THERE:
      goThere();
      return true;
    default:
      return false;
  }
}

bool TargetSection::onSlider(int id) {
  // The value slider is the only one of this section; false lets the caller offer the id
  // elsewhere.
  if (id != IDC_EDITOR_VALUE_SLIDER) {
    return false;
  }
  const OwnChangeScope ownChange;  // the target outlives the set
  // Sets the target directly from the slider position. The value row is not redrawn here; it
  // follows through the batches of valueChanged().
  targetOf(editor).setValue(Dialog::getSliderValue(editor.getControl(id)), false);
  return true;
}

void TargetSection::onTypeNotification(int notification) {
  const HWND box = editor.getControl(IDC_EDITOR_TARGET_TYPE);
  // Apply creates a target for the final choice, while ShowCurrent returns the box to the type the
  // mapping still has.
  switch (typeChoice.onNotification(notification, Dialog::getSelectedComboBoxIndex(box))) {
    case FinalChoice::Outcome::Apply: {
      const int type = Dialog::getSelectedComboBoxIndex(box);
      if (type >= 0) {
        // createTarget() may return null, and then the mapping keeps its target. Otherwise
        // ownership moves into the mapping's property, which replaces the previous target.
        if (std::unique_ptr<Target> target = createTarget(type, editor.getPlugin().createTargetContext())) {
          editor.getMapping()->target.set(std::move(target));
        }
      }
      return;
    }
    case FinalChoice::Outcome::ShowCurrent:
      updateTypeComboBox();
      return;
    case FinalChoice::Outcome::None:
      return;
  }
}

void TargetSection::onTrackOrActionSelected() {
  const HWND box = editor.getControl(IDC_EDITOR_TRACK);
  const int index = Dialog::getSelectedComboBoxIndex(box);
  if (index < 0) {
    return;
  }
  Target& target = targetOf(editor);
  if (auto* action = dynamic_cast<ActionTarget*>(&target)) {
    // Uses the command id from the item data and not the position, because the box may hold the
    // current action alone or the full list.
    action->commandId.set(static_cast<long>(Dialog::getComboBoxItemData(box, index)));
    return;
  }
  auto* track = dynamic_cast<TrackTarget*>(&target);
  if (track == nullptr) {
    return;
  }
  const kestrum::Project project = editor.getPlugin().containingProject();
  // Reverses the layout of fillTrackComboBox(): position 7 asks for the track with index 4.
  // Position 0 ends in the last branch, and so does a position for which the project returns no
  // track.
  if (index == 1) {
    track->virtualTrack.set(makeSelectedVirtualTrack());
  } else if (index == 2) {
    track->virtualTrack.set(makeParticularVirtualTrack(project.masterTrack()));
  } else if (const boost::optional<kestrum::Track> chosen = index >= 3 ? project.trackByIndex(index - 3) : boost::none) {
    track->virtualTrack.set(makeParticularVirtualTrack(*chosen));
  } else {
    track->virtualTrack.set(makeThisVirtualTrack());
  }
}

void TargetSection::onFxSendOrInvocationSelected() {
  const HWND box = editor.getControl(IDC_EDITOR_FX);
  const int index = Dialog::getSelectedComboBoxIndex(box);
  if (index < 0) {
    return;
  }
  // FX and send entries carry their index as item data. The invocation entries were added without
  // data, so the action branch uses the position instead.
  const int data = static_cast<int>(Dialog::getComboBoxItemData(box, index));
  Target& target = targetOf(editor);
  if (auto* action = dynamic_cast<ActionTarget*>(&target)) {
    action->invocationType.set(static_cast<ActionInvocationType>(index));
  } else if (auto* fx = dynamic_cast<FxTarget*>(&target)) {
    fx->fxIndex.set(data);
  } else if (auto* send = dynamic_cast<TrackSendTarget*>(&target)) {
    send->sendIndex.set(data);
  }
}

void TargetSection::onParameterSelected() {
  const HWND box = editor.getControl(IDC_EDITOR_PARAMETER);
  const int index = Dialog::getSelectedComboBoxIndex(box);
  if (auto* target = dynamic_cast<FXParameterTarget*>(&targetOf(editor)); target != nullptr && index >= 0) {
    // The item data holds the parameter index that updateParameterRow() stored there. The index
    // check before it keeps an empty selection from being looked up.
    target->paramIndex.set(static_cast<int>(Dialog::getComboBoxItemData(box, index)));
  }
}

void TargetSection::onCheckBox(int id) {
  const bool checked = Dialog::isChecked(editor.getControl(id));
  Target& target = targetOf(editor);
  // Fetched once for the two cases that need it. It is null for targets without an FX, and the
  // input FX box is then ignored.
  auto* fx = dynamic_cast<FxTarget*>(&target);
  switch (id) {
    case IDC_EDITOR_INPUT_FX:
      if (fx != nullptr) {
        fx->isInputFx.set(checked);
      }
      return;
    case IDC_EDITOR_TARGET_CONDITION:
      // Same order of tests as in updateConditionCheckBoxes(), so the property written is the one
      // whose state was shown.
      if (fx != nullptr) {
        fx->enableOnlyIfFxHasFocus.set(checked);
      } else if (auto* selection = dynamic_cast<TrackSelectionTarget*>(&target)) {
        selection->selectExclusively.set(checked);
      }
      return;
    case IDC_EDITOR_TRACK_MUST_BE_SELECTED:
      if (auto* track = dynamic_cast<TrackTarget*>(&target)) {
        track->enableOnlyIfTrackIsSelected.set(checked);
      }
      return;
    default:
      return;
  }
}

// Shows the target in a later main-loop tick, with the target the mapping has then. The task holds the mapping, so
// it runs also when the editor closed or the mapping left the list meanwhile.
void TargetSection::goThere() {
  // Captures the mapping and not its target: the target is looked up when the task runs, so one
  // chosen in between is the one that opens.
  kestrum::Reaper::instance().executeLaterInMainThread([mapping = editor.getMapping()] {
    try {
      // A target replaced from inside its own open (a report of what it changed) outlives the call.
      const OwnChangeScope ownChange;
      mapping->target.get()->open();
    } catch (...) {
      // Catches everything, since the task runs from the main loop, after goThere() has returned,
      // and no caller of this section could handle the exception.
      kestrum::reportFailure("Go there", std::current_exception());
    }
  });
}

}  // namespace tessaron
