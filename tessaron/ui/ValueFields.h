#pragma once

#include <functional>
#include <string>

#include "platform/win32/win32.h"
#include "tessaron/model/Property.h"
#include "tessaron/targets/Target.h"

namespace tessaron {

class MappingDialog;

// How the mapping editor's value rows (a slider 0..100, an edit and mostly a unit label) show and take values of
// the edited mapping. Target values speak the target's language (its steps, units and texts), source values the
// source's (0..127 for a 7-bit CC), step sizes are step counts or differences. Jumps and step sizes are differences
// between two values, shown in units that stay meaningful as differences: bpm for tempo (959 × value), percent of
// the full pan range for pan (200 × value), percent of the normalised range for every other continuous target;
// discrete targets show step counts. Typing back the text a field shows stores the value it showed; a source whose
// discrete range has one value shows that value for any bound, so its bounds keep what they hold whatever is typed
// (its sliders still set them).
//
// What the user types is outside input: a commit throws std::invalid_argument for a text that is not a decimal
// number (hexadecimal, "inf" and "nan" included) or a value that is not finite, before it sets anything; a finite
// value is clamped into 0..1, so no value outside it reaches a property or a target. A discrete commit without a
// usable step size changes nothing.
//
// Threads: REAPER's main thread.
class ValueFields {
 public:
  explicit ValueFields(MappingDialog& editor);

  using Setter = std::function<void(double)>;

  // A target value (the mode's target range, the target's current value).
  void showTargetValue(int slider, int edit, int unitLabel, double value);
  void commitTargetValue(const std::string& text, const Setter& setter) const;
  // A jump of the absolute mode.
  void showTargetDifference(int slider, int edit, int unitLabel, double value);
  void commitTargetDifference(const std::string& text, const Setter& setter) const;
  // A bound of the mode's source range.
  void showSourceValue(int slider, int edit, int label, const Property<double>& bound);
  void commitSourceValue(const std::string& text, const Setter& setter) const;
  // A step size of the relative mode; other modes hide the row.
  void showStepSize(int label, int slider, int edit, int unitLabel, const Property<double>& bound);
  void hideStepSize(int label, int slider, int edit, int unitLabel);
  void commitStepSize(const std::string& text, const Setter& setter) const;

  // The unit label of a target value: the unit alone for targets with their own value format, the value's text for
  // discrete targets, else the unit, two blanks and the value's text (nothing after the blanks for a value below 0).
  static void showUnitLabel(HWND label, const Target& target, double value);

 private:
  const Target& target() const;
  HWND control(int id) const;
  void showSlider(int slider, double value) const;
  // The text of a step count for the value, "0" without a usable step size.
  static std::string stepCountText(const Target& target, double value);
  void commitDiscrete(const std::string& text, const Setter& setter) const;

  MappingDialog& editor;
};

}  // namespace tessaron
