#pragma once

#include <memory>
#include <string>

#include "kestrum/Fx.h"
#include "tessaron/targets/FxTarget.h"

namespace tessaron {

// Chooses the preset of an FX. "<No preset>" and the FX's n presets are spread evenly over 0..1 (n steps of 1/n), so
// a relative mode moves one preset per step. Feedback carries only the presets this target set; a preset chosen in
// REAPER is not reported. Main thread.
class FxPresetTarget : public FxTarget {
 public:
  FxPresetTarget(ContainingTrackSubject containingTrack, kestrum::Project project);

  // The preset index for a normalised value: the nearest integer (halves away from zero) to n * v - 1, where -1 is
  // "<No preset>". An FX without presets (a count of 0) has only "<No preset>".
  static int normalizedValueToPresetIndex(int presetCount, double normalizedValue);

  std::unique_ptr<Target> clone() const override;
  // An FxPreset of the resolved FX (so for every kind of track), or none.
  std::unique_ptr<kestrum::Parameter> createParameter() const override;
  TargetType getType() const override { return TargetType::FxPreset; }
  // Activates the preset when the FX passes its conditions, then reports the change (also when the FX refused the
  // preset). An FX that went away changes and reports nothing.
  void setValue(double value, bool relative) override;
  // One item after each set of this target that found its FX.
  rx::Observable<bool> valueChanged() const override;
  std::string getLabel() const override;
  // "<No preset>" or the preset's number from 1; the empty text without an available FX.
  std::string formatValue(double normalizedValue) const override;
  TargetCharacter getCharacter() const override { return TargetCharacter::Discrete; }
  // 1 / the preset count; -1 without an available FX or without presets.
  double getStepSize() const override;
  // (preset index + 1) / preset count, 0 for "<No preset>"; -1 without an available FX.
  double getCurrentValue() const override;

 private:
  rx::Subject<bool> presetChangedSubject;
};

}  // namespace tessaron
