#pragma once

#include <memory>
#include <string>

#include <boost/optional.hpp>

#include "kestrum/FxParameter.h"
#include "tessaron/targets/FxTarget.h"

namespace tessaron {

// Moves one parameter of one FX. REAPER keeps FX parameters normalised already, so values pass through unchanged;
// the parameter's own kind and steps decide the character and step size, and REAPER formats the values. It is also
// the target of every new mapping. Main thread.
class FXParameterTarget : public FxTarget {
 public:
  // This, no FX chosen, parameter 0 (the form the factories use).
  FXParameterTarget(ContainingTrackSubject containingTrack, kestrum::Project project);
  FXParameterTarget(ContainingTrackSubject containingTrack, kestrum::Project project, const VirtualTrack& track,
                    int fxIndex, int paramIndex, bool isInputFx);

  // Index of the parameter in the FX; -1 = none chosen. A negative index names no parameter.
  Property<int> paramIndex;

  // The parameter at paramIndex of the resolved FX (its existence is not checked), or none.
  boost::optional<kestrum::FxParameter> getFxParameter() const;
  // The parameter's FX through setFx, then its index. Throws as setTrack does.
  void setFxParameter(const kestrum::FxParameter& parameter);
  // The parameter label ("1. Gain", "1. <Not present>").
  std::string getFxParameterLabel() const;

  std::unique_ptr<Target> clone() const override;
  std::unique_ptr<kestrum::Parameter> createParameter() const override;
  TargetType getType() const override { return TargetType::FxParameter; }
  // Sets the parameter when the FX passes its conditions; not clamped. An FX that went away changes nothing.
  void setValue(double value, bool relative) override;
  // The FX keys, then "paramIndex" (when not -1).
  picojson::object toJson() const override;
  void updateFromJson(const picojson::object& json, const kestrum::Project& project) override;
  // REAPER's reports of this parameter's changes, while the FX condition holds.
  rx::Observable<bool> valueChanged() const override;
  std::string getLabel() const override;
  // REAPER's text of the current value; the empty text without the parameter.
  std::string formatCurrentValue() const override;
  // REAPER's text for the value as the FX shows it; the empty text without the parameter.
  std::string formatValue(double normalizedValue) const override;
  // Toggle: Switch; stepped: Discrete; otherwise (and without a parameter) Continuous.
  TargetCharacter getCharacter() const override;
  double getStepSize() const override;
  // The parameter's value; -1 when the track, the FX or the parameter is not there (no feedback then, so a
  // motorised fader does not drop to 0 for an FX that is missing).
  double getCurrentValue() const override;
  // FX equality and the same parameter index.
  bool equals(const Target& other) const override;

 private:
  // The parameter when REAPER has it; never throws.
  boost::optional<kestrum::FxParameter> getAvailableFxParameter() const;
};

}  // namespace tessaron
