#pragma once

#include <memory>
#include <string>

#include "tessaron/targets/FxTarget.h"

namespace tessaron {

// Enables and disables (bypasses) an FX: a value above 0 enables, any other value disables. Main thread.
class FxEnableTarget : public FxTarget {
 public:
  FxEnableTarget(ContainingTrackSubject containingTrack, kestrum::Project project);

  std::unique_ptr<Target> clone() const override;
  // An FxEnable of the resolved FX (so for every kind of track), or none.
  std::unique_ptr<kestrum::Parameter> createParameter() const override;
  TargetType getType() const override { return TargetType::FxEnable; }
  // Switches the FX when it passes its conditions; an FX that went away changes nothing.
  void setValue(double value, bool relative) override;
  // REAPER's reports of this FX's enabled state, while the FX condition holds.
  rx::Observable<bool> valueChanged() const override;
  std::string getLabel() const override;
  // "On" for exactly 1, else "Off" (so an FX that is not there shows "Off").
  std::string formatValue(double normalizedValue) const override;
  TargetCharacter getCharacter() const override { return TargetCharacter::Switch; }
  // 1 or 0; -1 without an available FX.
  double getCurrentValue() const override;
};

}  // namespace tessaron
