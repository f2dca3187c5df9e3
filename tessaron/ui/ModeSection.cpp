/*
 * Shows the mode of the edited mapping and writes the user's input back into it. update() draws
 * every row for the current mode and then subscribes to that mode's properties; onCommand and
 * onSlider set properties, and the resulting change signals redraw the rows concerned. Which rows
 * appear depends on what the mode can be cast to, so the same casts guard the display, the
 * subscriptions and the input. Subscriptions belong to one mode object, so update() has to run
 * again whenever the mapping gets another mode.
 */
#include "tessaron/ui/ModeSection.h"

#include "tessaron/model/AbsoluteMode.h"
#include "tessaron/model/ModeFactories.h"
#include "tessaron/model/RelativeMode.h"
#include "tessaron/model/WithReverse.h"
#include "tessaron/model/WithSourceValueRange.h"
#include "tessaron/ui/MappingDialog.h"
#include "tessaron/ui/Resources.h"

namespace tessaron {

namespace mode_section_detail {

// The mapping owns the mode and may replace it, so the reference is good only until the next
// mapping.mode.set(). The methods here fetch it anew instead of storing it.
Mode& modeOf(const MappingDialog& editor) { return *editor.getMapping()->mode.get(); }

// A cast to a reference throws std::bad_cast when it fails. Every mode shown in the editor must
// therefore derive from WithSourceValueRange, also because onCommand and onSlider call this for
// whatever control id they are given.
WithSourceValueRange& sourceRangeOf(const MappingDialog& editor) {
  return dynamic_cast<WithSourceValueRange&>(modeOf(editor));
}

// Null when the mode is of another kind; callers use that to hide controls or ignore input.
AbsoluteMode* absoluteModeOf(const MappingDialog& editor) { return dynamic_cast<AbsoluteMode*>(&modeOf(editor)); }

RelativeMode* relativeModeOf(const MappingDialog& editor) { return dynamic_cast<RelativeMode*>(&modeOf(editor)); }

// A property's setter for the value fields.
ValueFields::Setter setterOf(Property<double>& property) {
  // Holds the property by reference, so the setter must not be called once the mode that owns the
  // property is gone.
  return [&property](double value) { property.set(value); };
}

// These controls are shown and hidden as one group. A control added to the jump rows has to be
// listed here too, or it stays visible for modes that have no jumps.
const int jumpControls[] = {IDC_EDITOR_JUMP_LABEL,     IDC_EDITOR_MIN_JUMP_LABEL, IDC_EDITOR_MIN_JUMP_SLIDER,
                            IDC_EDITOR_MIN_JUMP_EDIT,  IDC_EDITOR_MIN_JUMP_UNIT,  IDC_EDITOR_MAX_JUMP_LABEL,
                            IDC_EDITOR_MAX_JUMP_SLIDER, IDC_EDITOR_MAX_JUMP_EDIT, IDC_EDITOR_MAX_JUMP_UNIT};

const int eelControls[] = {IDC_EDITOR_CONTROL_EEL_LABEL, IDC_EDITOR_CONTROL_EEL, IDC_EDITOR_FEEDBACK_EEL_LABEL,
                           IDC_EDITOR_FEEDBACK_EEL};

}  // namespace mode_section_detail

using namespace mode_section_detail;

ModeSection::ModeSection(MappingDialog& editor) : editor(editor) {}

void ModeSection::fillModeTypeComboBox() {
  // The order must match the numbers of ModeType, because updateTypeComboBox casts the type to an
  // index and onTypeNotification casts the index back. "Relative (no feedback)" is index 1 and so
  // becomes static_cast<ModeType>(1).
  Dialog::addComboBoxItems(editor.getControl(IDC_EDITOR_MODE_TYPE), {"Absolute", "Relative (no feedback)", "Toggle"});
}

// --- Refreshers ---

void ModeSection::update() {
  // The old subscriptions may belong to the properties of a mode that has been replaced. Dropping
  // them first also keeps a repeated update() from refreshing each row twice per change.
  modeSubscriptions.unsubscribeAll();
  updateTypeComboBox();
  updateSourceRows();
  updateMinTargetRow();
  updateMaxTargetRow();
  updateJumpRows();
  updateMinStepRow();
  updateMaxStepRow();
  updateOutOfRangeOrRotateCheckBox();
  updateRoundCheckBox();
  updateScaleModeCheckBox();
  updateReverseCheckBox();
  updateEelRows();
  subscribeToMode();
}

void ModeSection::updateTypeComboBox() {
  Dialog::selectComboBoxIndex(editor.getControl(IDC_EDITOR_MODE_TYPE), static_cast<int>(modeOf(editor).getType()));
}

// Draws the minimum and maximum rows together; a change of either bound redraws both.
void ModeSection::updateSourceRows() {
  WithSourceValueRange& range = sourceRangeOf(editor);
  ValueFields& fields = editor.valueFields();
  fields.showSourceValue(IDC_EDITOR_MIN_SOURCE_SLIDER, IDC_EDITOR_MIN_SOURCE_EDIT, IDC_EDITOR_MIN_SOURCE_LABEL,
                         range.minSourceValue);
  fields.showSourceValue(IDC_EDITOR_MAX_SOURCE_SLIDER, IDC_EDITOR_MAX_SOURCE_EDIT, IDC_EDITOR_MAX_SOURCE_LABEL,
                         range.maxSourceValue);
}

void ModeSection::updateMinTargetRow() {
  editor.valueFields().showTargetValue(IDC_EDITOR_MIN_TARGET_SLIDER, IDC_EDITOR_MIN_TARGET_EDIT,
                                       IDC_EDITOR_MIN_TARGET_UNIT, modeOf(editor).minTargetValue.get());
}

void ModeSection::updateMaxTargetRow() {
  editor.valueFields().showTargetValue(IDC_EDITOR_MAX_TARGET_SLIDER, IDC_EDITOR_MAX_TARGET_EDIT,
                                       IDC_EDITOR_MAX_TARGET_UNIT, modeOf(editor).maxTargetValue.get());
}

void ModeSection::updateJumpRows() {
  const bool absolute = absoluteModeOf(editor) != nullptr;
  for (const int id : jumpControls) {
    Dialog::setShown(editor.getControl(id), absolute);
  }
  // The two row refreshers use the absolute mode without a null check, so they may run only while
  // the mode is absolute. Their other callers, the subscriptions and the edit fields, keep to the
  // same condition.
  if (absolute) {
    updateMinJumpRow();
    updateMaxJumpRow();
  }
}

void ModeSection::updateMinJumpRow() {
  editor.valueFields().showTargetDifference(IDC_EDITOR_MIN_JUMP_SLIDER, IDC_EDITOR_MIN_JUMP_EDIT,
                                            IDC_EDITOR_MIN_JUMP_UNIT, absoluteModeOf(editor)->minTargetJump.get());
}

void ModeSection::updateMaxJumpRow() {
  editor.valueFields().showTargetDifference(IDC_EDITOR_MAX_JUMP_SLIDER, IDC_EDITOR_MAX_JUMP_EDIT,
                                            IDC_EDITOR_MAX_JUMP_UNIT, absoluteModeOf(editor)->maxTargetJump.get());
}

void ModeSection::updateMinStepRow() {
  showStepRow(IDC_EDITOR_MIN_STEP_LABEL, IDC_EDITOR_MIN_STEP_SLIDER, IDC_EDITOR_MIN_STEP_EDIT, IDC_EDITOR_MIN_STEP_UNIT,
              &RelativeMode::minStepSize);
}

void ModeSection::updateMaxStepRow() {
  showStepRow(IDC_EDITOR_MAX_STEP_LABEL, IDC_EDITOR_MAX_STEP_SLIDER, IDC_EDITOR_MAX_STEP_EDIT, IDC_EDITOR_MAX_STEP_UNIT,
              &RelativeMode::maxStepSize);
}

// The bound is a pointer to a member, so it can be named before it is known whether the mode is
// relative. It is applied only after the cast succeeded; for other modes the row is hidden.
void ModeSection::showStepRow(int label, int slider, int edit, int unitLabel, Property<double> RelativeMode::*bound) {
  if (RelativeMode* relative = relativeModeOf(editor)) {
    editor.valueFields().showStepSize(label, slider, edit, unitLabel, relative->*bound);
  } else {
    editor.valueFields().hideStepSize(label, slider, edit, unitLabel);
  }
}

void ModeSection::updateReverseCheckBox() {
  const HWND box = editor.getControl(IDC_EDITOR_REVERSE);
  auto* reverse = dynamic_cast<WithReverse*>(&modeOf(editor));
  // Reversing is looked up as an ability of its own and not by mode type, so any mode that derives
  // from WithReverse gets the box.
  Dialog::setShown(box, reverse != nullptr);
  if (reverse != nullptr) {
    Dialog::setChecked(box, reverse->reverseIsEnabled.get());
  }
}

void ModeSection::updateOutOfRangeOrRotateCheckBox() {
  const HWND box = editor.getControl(IDC_EDITOR_OUT_OF_RANGE_OR_ROTATE);
  // One check box serves two settings: its text and state come from the absolute or the relative
  // mode, and it is hidden for a mode that is neither. onCheckBox tests in the same order, so that
  // a click reaches the setting whose text is shown.
  if (AbsoluteMode* absolute = absoluteModeOf(editor)) {
    Dialog::setText(box, "Ignore out-of-range source values");
    Dialog::setChecked(box, absolute->ignoreOutOfRangeSourceValuesIsEnabled.get());
    Dialog::show(box);
  } else if (RelativeMode* relative = relativeModeOf(editor)) {
    Dialog::setText(box, "Rotate");
    Dialog::setChecked(box, relative->rotateIsEnabled.get());
    Dialog::show(box);
  } else {
    Dialog::hide(box);
  }
}

void ModeSection::updateRoundCheckBox() {
  const HWND box = editor.getControl(IDC_EDITOR_ROUND_TARGET_VALUE);
  AbsoluteMode* absolute = absoluteModeOf(editor);
  // The cast is tested first, so the target is asked only for an absolute mode, and `shown`
  // implies that `absolute` is not null. The answer also depends on the target, which
  // subscribeToMode does not follow: after a change of target this has to be called again, as
  // update() does.
  const bool shown = absolute != nullptr && editor.getMapping()->target.get()->supportsRounding();
  Dialog::setShown(box, shown);
  if (shown) {
    Dialog::setChecked(box, absolute->roundTargetValue.get());
  }
}

void ModeSection::updateScaleModeCheckBox() {
  const HWND box = editor.getControl(IDC_EDITOR_SCALE_MODE);
  AbsoluteMode* absolute = absoluteModeOf(editor);
  Dialog::setShown(box, absolute != nullptr);
  if (absolute != nullptr) {
    Dialog::setChecked(box, absolute->scaleModeEnabled.get());
  }
}

void ModeSection::updateEelRows() {
  const bool absolute = absoluteModeOf(editor) != nullptr;
  for (const int id : eelControls) {
    Dialog::setShown(editor.getControl(id), absolute);
  }
  // As with the jump rows, both refreshers need an absolute mode and do not test for it
  // themselves.
  if (absolute) {
    updateControlTransformation();
    updateFeedbackTransformation();
  }
}

void ModeSection::updateControlTransformation() {
  editor.editTexts().show(editor.getControl(IDC_EDITOR_CONTROL_EEL),
                          absoluteModeOf(editor)->eelControlTransformation.get());
}

void ModeSection::updateFeedbackTransformation() {
  editor.editTexts().show(editor.getControl(IDC_EDITOR_FEEDBACK_EEL),
                          absoluteModeOf(editor)->eelFeedbackTransformation.get());
}

void ModeSection::subscribeToMode() {
  Mode& mode = modeOf(editor);
  // Collects every subscription in modeSubscriptions, so that update() can drop them all at once.
  // The refreshers capture only `this` and look the mode up when they run, so none of them holds
  // on to a replaced mode.
  const auto add = [this](const rx::Observable<bool>& changed, std::function<void()> refresh) {
    modeSubscriptions.add(editor.refreshOnChange(changed, std::move(refresh)));
  };
  add(mode.minTargetValue.changed(), [this] { updateMinTargetRow(); });
  add(mode.maxTargetValue.changed(), [this] { updateMaxTargetRow(); });
  WithSourceValueRange& range = sourceRangeOf(editor);
  add(range.minSourceValue.changed(), [this] { updateSourceRows(); });
  add(range.maxSourceValue.changed(), [this] { updateSourceRows(); });
  // From here on, subscriptions are made only for properties the mode has. This also keeps the
  // jump and transformation refreshers from being called for a mode that is not absolute.
  if (auto* reverse = dynamic_cast<WithReverse*>(&mode)) {
    add(reverse->reverseIsEnabled.changed(), [this] { updateReverseCheckBox(); });
  }
  if (AbsoluteMode* absolute = absoluteModeOf(editor)) {
    add(absolute->ignoreOutOfRangeSourceValuesIsEnabled.changed(), [this] { updateOutOfRangeOrRotateCheckBox(); });
    add(absolute->roundTargetValue.changed(), [this] { updateRoundCheckBox(); });
    add(absolute->scaleModeEnabled.changed(), [this] { updateScaleModeCheckBox(); });
    add(absolute->minTargetJump.changed(), [this] { updateMinJumpRow(); });
    add(absolute->maxTargetJump.changed(), [this] { updateMaxJumpRow(); });
    add(absolute->eelControlTransformation.changed(), [this] { updateControlTransformation(); });
    add(absolute->eelFeedbackTransformation.changed(), [this] { updateFeedbackTransformation(); });
  }
  if (RelativeMode* relative = relativeModeOf(editor)) {
    add(relative->rotateIsEnabled.changed(), [this] { updateOutOfRangeOrRotateCheckBox(); });
    add(relative->minStepSize.changed(), [this] { updateMinStepRow(); });
    add(relative->maxStepSize.changed(), [this] { updateMaxStepRow(); });
  }
}

// --- User input ---

template <class Commit, class Refresh>
void ModeSection::leaveEdit(int id, Commit commit, Refresh refresh) {
  // Gives the edit-text keeper the field, the way to store its text and the way to draw it again.
  // The refresher comes as a member pointer, so that a caller can choose between the minimum and
  // maximum row with one condition.
  editor.editTexts().leave(editor.getControl(id), commit, [this, refresh] { (this->*refresh)(); });
}

// Works in two steps: the first switch takes the controls that act on their own command, the
// second the edit fields, which act only when they lose the focus. True means that the id belongs
// to this section, even if nothing was stored; false leaves it to the caller.
bool ModeSection::onCommand(int id, int notification) {
  ValueFields& fields = editor.valueFields();
  Mode& mode = modeOf(editor);
  WithSourceValueRange& range = sourceRangeOf(editor);
  AbsoluteMode* absolute = absoluteModeOf(editor);
  RelativeMode* relative = relativeModeOf(editor);
  switch (id) {
    case IDC_EDITOR_MODE_TYPE:
      // This may replace the mode, after which the references and pointers fetched above no longer
      // belong to the mapping's mode. The case returns at once, so none of them is used again.
      onTypeNotification(notification);
      return true;
    case IDC_EDITOR_RESET_MODE: {
      const Mapping& mapping = *editor.getMapping();
      // Works on the mode object in place, so the subscriptions made by update() still fit it.
      mode.reset(*mapping.source.get(), *mapping.target.get());
      return true;
    }
    case IDC_EDITOR_REVERSE:
    case IDC_EDITOR_OUT_OF_RANGE_OR_ROTATE:
    case IDC_EDITOR_ROUND_TARGET_VALUE:
    case IDC_EDITOR_SCALE_MODE:
      onCheckBox(id);
      return true;
    default:
      break;
  }
  // Typing 50 sends a change notification for each character, and none of them stores anything.
  // Only leaving the field does, so a half-typed number never reaches the mode.
  const bool edit = notification == EN_KILLFOCUS;
  switch (id) {
    case IDC_EDITOR_CONTROL_EEL:
    case IDC_EDITOR_FEEDBACK_EEL:
      // The null check covers a field whose mode is not absolute: the command still counts as
      // handled, but nothing is written.
      if (edit && absolute != nullptr) {
        // The reference names the mode's own property, and the commit below writes through it, so
        // the commit has to run while this mode is still in place.
        Property<std::string>& program =
            id == IDC_EDITOR_CONTROL_EEL ? absolute->eelControlTransformation : absolute->eelFeedbackTransformation;
        leaveEdit(
            id, [&program](const std::string& text) { program.set(text); },
            id == IDC_EDITOR_CONTROL_EEL ? &ModeSection::updateControlTransformation
                                         : &ModeSection::updateFeedbackTransformation);
      }
      return true;
    case IDC_EDITOR_MIN_SOURCE_EDIT:
    case IDC_EDITOR_MAX_SOURCE_EDIT:
      if (edit) {
        Property<double>& bound = id == IDC_EDITOR_MIN_SOURCE_EDIT ? range.minSourceValue : range.maxSourceValue;
        leaveEdit(
            id, [&fields, &bound](const std::string& text) { fields.commitSourceValue(text, setterOf(bound)); },
            &ModeSection::updateSourceRows);
      }
      return true;
    case IDC_EDITOR_MIN_TARGET_EDIT:
    case IDC_EDITOR_MAX_TARGET_EDIT:
      if (edit) {
        // The flag picks the property and the refresher alike; the two must stay a pair, or
        // leaving one field would redraw the other.
        const bool min = id == IDC_EDITOR_MIN_TARGET_EDIT;
        Property<double>& bound = min ? mode.minTargetValue : mode.maxTargetValue;
        leaveEdit(
            id, [&fields, &bound](const std::string& text) { fields.commitTargetValue(text, setterOf(bound)); },
            min ? &ModeSection::updateMinTargetRow : &ModeSection::updateMaxTargetRow);
      }
      return true;
    case IDC_EDITOR_MIN_JUMP_EDIT:
    case IDC_EDITOR_MAX_JUMP_EDIT:
      if (edit && absolute != nullptr) {
        const bool min = id == IDC_EDITOR_MIN_JUMP_EDIT;
        Property<double>& jump = min ? absolute->minTargetJump : absolute->maxTargetJump;
        // Each kind of value is stored by the counterpart of the method that shows it:
        // showTargetValue with commitTargetValue, showTargetDifference with
        // commitTargetDifference, and showStepSize with commitStepSize.
        leaveEdit(
            id, [&fields, &jump](const std::string& text) { fields.commitTargetDifference(text, setterOf(jump)); },
            min ? &ModeSection::updateMinJumpRow : &ModeSection::updateMaxJumpRow);
      }
      return true;
    case IDC_EDITOR_MIN_STEP_EDIT:
    case IDC_EDITOR_MAX_STEP_EDIT:
      if (edit && relative != nullptr) {
        const bool min = id == IDC_EDITOR_MIN_STEP_EDIT;
        Property<double>& step = min ? relative->minStepSize : relative->maxStepSize;
        leaveEdit(
            id, [&fields, &step](const std::string& text) { fields.commitStepSize(text, setterOf(step)); },
            min ? &ModeSection::updateMinStepRow : &ModeSection::updateMaxStepRow);
      }
      return true;
    default:
      return false;
  }
}

void ModeSection::onTypeNotification(int notification) {
  const HWND box = editor.getControl(IDC_EDITOR_MODE_TYPE);
  // The choice tracker turns the box's notifications into one of three outcomes, so that a
  // notification does not by itself replace the mode. Replacing it discards all settings of the
  // old one.
  switch (typeChoice.onNotification(notification, Dialog::getSelectedComboBoxIndex(box))) {
    case FinalChoice::Outcome::Apply: {
      const int type = Dialog::getSelectedComboBoxIndex(box);
      // A negative index means that nothing is selected, and there is no mode type to make from
      // it.
      if (type < 0) {
        return;
      }
      // Always a fresh mode, also for the type it has; then it adapts to the source and target as a mode the
      // mapping chose itself does (the relative mode takes its step sizes from the target).
      Mapping& mapping = *editor.getMapping();
      mapping.mode.set(createMode(static_cast<ModeType>(type)));
      // The mode is read back from the mapping because the mapping holds it since the set above.
      // Adapting it comes second, so it works on the mode that is in use.
      mapping.mode.get()->adjustToTarget(*mapping.source.get(), *mapping.target.get());
      return;
    }
    case FinalChoice::Outcome::ShowCurrent:
      // Puts the box back to the type the mapping has, so that an entry that was not applied does
      // not stay on display.
      updateTypeComboBox();
      return;
    case FinalChoice::Outcome::None:
      return;
  }
}

void ModeSection::onCheckBox(int id) {
  // The state is read from the control once and then stored as it is; each case below first makes
  // sure that the mode has the setting.
  const bool checked = Dialog::isChecked(editor.getControl(id));
  AbsoluteMode* absolute = absoluteModeOf(editor);
  RelativeMode* relative = relativeModeOf(editor);
  switch (id) {
    case IDC_EDITOR_REVERSE:
      if (auto* reverse = dynamic_cast<WithReverse*>(&modeOf(editor))) {
        reverse->reverseIsEnabled.set(checked);
      }
      return;
    case IDC_EDITOR_OUT_OF_RANGE_OR_ROTATE:
      if (absolute != nullptr) {
        absolute->ignoreOutOfRangeSourceValuesIsEnabled.set(checked);
      } else if (relative != nullptr) {
        relative->rotateIsEnabled.set(checked);
      }
      return;
    case IDC_EDITOR_ROUND_TARGET_VALUE:
      if (absolute != nullptr) {
        absolute->roundTargetValue.set(checked);
      }
      return;
    case IDC_EDITOR_SCALE_MODE:
      if (absolute != nullptr) {
        absolute->scaleModeEnabled.set(checked);
      }
      return;
    default:
      return;
  }
}

bool ModeSection::onSlider(int id) {
  // The position is stored as the property's value without conversion, unlike the edit fields,
  // whose text goes through a commit method. It is also stored at every slider event and not only
  // at the end of an edit.
  const double value = Dialog::getSliderValue(editor.getControl(id));
  Mode& mode = modeOf(editor);
  WithSourceValueRange& range = sourceRangeOf(editor);
  AbsoluteMode* absolute = absoluteModeOf(editor);
  RelativeMode* relative = relativeModeOf(editor);
  switch (id) {
    case IDC_EDITOR_MIN_SOURCE_SLIDER:
      range.minSourceValue.set(value);
      return true;
    case IDC_EDITOR_MAX_SOURCE_SLIDER:
      range.maxSourceValue.set(value);
      return true;
    case IDC_EDITOR_MIN_TARGET_SLIDER:
      mode.minTargetValue.set(value);
      return true;
    case IDC_EDITOR_MAX_TARGET_SLIDER:
      mode.maxTargetValue.set(value);
      return true;
    case IDC_EDITOR_MIN_JUMP_SLIDER:
    case IDC_EDITOR_MAX_JUMP_SLIDER:
      // The jump sliders write only to an absolute mode and the step sliders below only to a
      // relative one. With any other mode the event is still reported as handled.
      if (absolute != nullptr) {
        (id == IDC_EDITOR_MIN_JUMP_SLIDER ? absolute->minTargetJump : absolute->maxTargetJump).set(value);
      }
      return true;
    case IDC_EDITOR_MIN_STEP_SLIDER:
    case IDC_EDITOR_MAX_STEP_SLIDER:
      if (relative != nullptr) {
        (id == IDC_EDITOR_MIN_STEP_SLIDER ? relative->minStepSize : relative->maxStepSize).set(value);
      }
      return true;
    default:
      return false;
  }
}

}  // namespace tessaron
