/*
 * Converts between the normalized 0..1 values of the edited mapping and the text a user reads and
 * types. The show methods put one value on a slider, into an edit and mostly onto a unit label;
 * the commit methods parse a text, undo the same conversion and hand the result to the caller's
 * setter through setNormalized, the one place that calls it. Each pair picks its conversion by the
 * same tests on target, source and mode, so the two sides have to change together.
 */
#include "tessaron/ui/ValueFields.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "tessaron/model/RelativeMode.h"
#include "tessaron/model/StepFunctions.h"
#include "tessaron/model/WithSourceValueRange.h"
#include "tessaron/targets/TargetType.h"
#include "tessaron/ui/Dialog.h"
#include "tessaron/ui/MappingDialog.h"
#include "tessaron/ui/Resources.h"

namespace tessaron {

namespace value_fields_detail {

// How a continuous target's differences read: factor × value in the unit.
struct DifferenceScale {
  // Multiplied in for display and divided out on commit, so it must not be zero.
  double factor;
  const char* unit;
};

// Differences can't use the target's own value format, which is for positions: a pan difference of
// 0.25 reads as 50 %, a tempo difference of 0.01 as 9.59 bpm.
DifferenceScale differenceScaleOf(const Target& target) {
  switch (target.getType()) {
    case TargetType::MasterTempo:
      return {959.0, "bpm"};
    case TargetType::TrackPan:
    case TargetType::TrackSendPan:
      return {200.0, "%"};
    default:
      return {100.0, "%"};
  }
}

// Up to eight decimals, without trailing zeros: "9.59", "1", "33.33333333".
std::string formatDecimal(double number) {
  char text[64];
  std::snprintf(text, sizeof text, "%.8f", number);
  std::string result = text;
  // The fixed eight decimals guarantee a decimal point, which stops the erasing: 100 is printed as
  // "100.00000000" and becomes "100.", not "1". The point goes next.
  result.erase(result.find_last_not_of('0') + 1);
  if (!result.empty() && result.back() == '.') {
    result.pop_back();
  }
  // A tiny negative number such as -0.000000001 rounds to "-0.00000000" and would be left as "-0".
  return result == "-0" ? "0" : result;
}

// The readers of the targets' own formats take hexadecimal, infinity and NaN texts; the editor takes decimal
// numbers only.
void refuseNonDecimalNumbers(const std::string& text) {
  std::size_t start = 0;
  while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) {
    ++start;
  }
  if (start < text.size() && (text[start] == '+' || text[start] == '-')) {
    ++start;
  }
  // Three characters after blanks and one sign are enough to tell: " -0x1F" gives "0x1", and
  // "Infinity" gives "inf" once in lower case.
  std::string rest = text.substr(start, 3);
  for (char& character : rest) {
    character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
  }
  const bool hexadecimal = rest.size() >= 2 && rest[0] == '0' && rest[1] == 'x';
  if (hexadecimal || rest == "inf" || rest == "nan") {
    throw std::invalid_argument("Not a decimal number");
  }
}

// Sets the value clamped into 0..1; a value that is not finite is refused.
void setNormalized(double value, const ValueFields::Setter& setter) {
  // Has to come before the clamp, which would turn infinity into 1 and let NaN through, since
  // every comparison with NaN is false.
  if (!std::isfinite(value)) {
    throw std::invalid_argument("Number out of range");
  }
  setter(std::min(std::max(value, 0.0), 1.0));
}

}  // namespace value_fields_detail

using namespace value_fields_detail;

ValueFields::ValueFields(MappingDialog& editor) : editor(editor) {}

// The editor must have a mapping with a target, as nothing here checks for null. The target is
// fetched anew on each call because picking another target type replaces the object.
const Target& ValueFields::target() const { return *editor.getMapping()->target.get(); }

HWND ValueFields::control(int id) const { return editor.getControl(id); }

// A value below 0 puts the slider at its left end, while the callers choose the text for that case
// themselves.
void ValueFields::showSlider(int slider, double value) const {
  Dialog::setSliderRange(control(slider));
  Dialog::setSliderValue(control(slider), std::max(value, 0.0));
}

std::string ValueFields::stepCountText(const Target& target, double value) {
  const double stepSize = target.getStepSize();
  return isUsableStepSize(stepSize) ? std::to_string(valueToStepCount(value, stepSize)) : "0";
}

// --- Target values ---

void ValueFields::showTargetValue(int slider, int edit, int unitLabel, double value) {
  // A value below 0 leaves the edit empty instead of showing a number.
  const Target& shown = target();
  showSlider(slider, value);
  std::string text;
  if (value >= 0) {
    text = shown.getCharacter() == TargetCharacter::Discrete ? stepCountText(shown, value)
                                                             : shown.formatValueWithoutUnit(value);
  }
  editor.editTexts().show(control(edit), text);
  showUnitLabel(control(unitLabel), shown, value);
}

void ValueFields::showUnitLabel(HWND label, const Target& target, double value) {
  const std::string valueText = value >= 0 ? target.formatValue(value) : "";
  if (target.hasOwnValueFormat()) {
    Dialog::setText(label, target.getUnit());
  } else if (target.getCharacter() == TargetCharacter::Discrete) {
    Dialog::setText(label, valueText);
  } else {
    Dialog::setText(label, target.getUnit() + "  " + valueText);
  }
}

// Only the continuous branch needs the check for non-decimal texts, because there the target's own
// reader parses the text.
void ValueFields::commitTargetValue(const std::string& text, const Setter& setter) const {
  const Target& edited = target();
  if (edited.getCharacter() == TargetCharacter::Discrete) {
    commitDiscrete(text, setter);
    return;
  }
  refuseNonDecimalNumbers(text);
  setNormalized(edited.parseValue(text), setter);
}

void ValueFields::commitDiscrete(const std::string& text, const Setter& setter) const {
  // Read before the step size is checked, so a text that is not a number is refused even where a
  // number would change nothing.
  const int count = Dialog::textAsInt(text);
  const double stepSize = target().getStepSize();
  if (!isUsableStepSize(stepSize)) {
    return;
  }
  // With a step size of 0.1, "3" gives 0.3, and "12" gives 1.2, which is clamped to 1.
  setNormalized(count * stepSize, setter);
}

// --- Differences ---

void ValueFields::showTargetDifference(int slider, int edit, int unitLabel, double value) {
  const Target& shown = target();
  showSlider(slider, value);
  if (shown.getCharacter() == TargetCharacter::Discrete) {
    editor.editTexts().show(control(edit), value >= 0 ? stepCountText(shown, value) : "");
    Dialog::setText(control(unitLabel), "");
    return;
  }
  const DifferenceScale scale = differenceScaleOf(shown);
  editor.editTexts().show(control(edit), value >= 0 ? formatDecimal(scale.factor * value) : "");
  Dialog::setText(control(unitLabel), scale.unit);
}

void ValueFields::commitTargetDifference(const std::string& text, const Setter& setter) const {
  const Target& edited = target();
  if (edited.getCharacter() == TargetCharacter::Discrete) {
    commitDiscrete(text, setter);
    return;
  }
  // Reverses the scaling of showTargetDifference: for a pan target "50" is divided by 200 and
  // stored as 0.25.
  setNormalized(Dialog::textAsDouble(text) / differenceScaleOf(edited).factor, setter);
}

// --- Source values ---

void ValueFields::showSourceValue(int slider, int edit, int label, const Property<double>& bound) {
  const Source& source = *editor.getMapping()->source.get();
  for (const int id : {IDC_EDITOR_SOURCE_RANGE_LABEL, label, slider, edit}) {
    Dialog::show(control(id));
  }
  showSlider(slider, bound.get());
  editor.editTexts().show(control(edit), source.formatValue(bound.get()));
}

void ValueFields::commitSourceValue(const std::string& text, const Setter& setter) const {
  const Source& source = *editor.getMapping()->source.get();
  // A discrete range of one value (MIDI clock transport) shows that value for every bound and maps every number onto
  // 0: a commit would turn the shown text into another bound, so the bound stays as it is.
  if (source.getMinDiscreteValue() == source.getMaxDiscreteValue()) {
    return;
  }
  setNormalized(source.normalizeDiscreteValue(Dialog::textAsDouble(text)), setter);
}

// --- Step sizes ---

void ValueFields::showStepSize(int label, int slider, int edit, int unitLabel, const Property<double>& bound) {
  // Step counts are tested first and so take precedence over the discrete and continuous step
  // sizes. Every branch sets the heading and the unit label's visibility, since the controls keep
  // their state from the previous call.
  const Mapping& mapping = *editor.getMapping();
  for (const int id : {IDC_EDITOR_STEP_LABEL, label, slider, edit}) {
    Dialog::show(control(id));
  }
  const Target& shown = *mapping.target.get();
  const double value = bound.get();
  showSlider(slider, value);
  // Unlike the target rows, a value below 0 reads "0" here, not an empty text.
  std::string text = "0";
  if (RelativeMode::usesStepCounts(*mapping.source.get(), shown)) {
    if (value >= 0) {
      text = std::to_string(normalizedValueToStepCount(value, shown));
    }
    Dialog::setText(control(IDC_EDITOR_STEP_LABEL), "Step count");
    Dialog::setText(control(unitLabel), "x");
    Dialog::show(control(unitLabel));
  } else if (shown.getCharacter() == TargetCharacter::Discrete) {
    if (value >= 0) {
      text = stepCountText(shown, value);
    }
    Dialog::setText(control(IDC_EDITOR_STEP_LABEL), "Step size");
    Dialog::hide(control(unitLabel));
  } else {
    const DifferenceScale scale = differenceScaleOf(shown);
    if (value >= 0) {
      text = formatDecimal(scale.factor * value);
    }
    Dialog::setText(control(IDC_EDITOR_STEP_LABEL), "Step size");
    Dialog::setText(control(unitLabel), scale.unit);
    Dialog::show(control(unitLabel));
  }
  editor.editTexts().show(control(edit), text);
}

// The heading hidden here is the same control for every row, so hiding one row after showing
// another leaves the shown one without its heading.
void ValueFields::hideStepSize(int label, int slider, int edit, int unitLabel) {
  for (const int id : {IDC_EDITOR_STEP_LABEL, label, slider, edit, unitLabel}) {
    Dialog::hide(control(id));
  }
}

void ValueFields::commitStepSize(const std::string& text, const Setter& setter) const {
  const Mapping& mapping = *editor.getMapping();
  // In other modes the text is dropped before it is parsed, so even an invalid one raises no
  // error.
  if (mapping.mode.get()->getType() != ModeType::Relative) {
    return;
  }
  const Target& edited = *mapping.target.get();
  if (RelativeMode::usesStepCounts(*mapping.source.get(), edited)) {
    setNormalized(stepCountToNormalizedValue(Dialog::textAsInt(text), edited), setter);
    return;
  }
  // Discrete and continuous step sizes are read like jumps, matching the last two branches of
  // showStepSize.
  commitTargetDifference(text, setter);
}

}  // namespace tessaron
