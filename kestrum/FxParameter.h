#pragma once

#include <memory>
#include <string>

#include "kestrum/Fx.h"
#include "kestrum/FxParameterCharacter.h"
#include "kestrum/TrackParameter.h"

namespace kestrum {

// One parameter of one FX: the FX and the parameter's index. No REAPER value is cached; every read asks REAPER.
// It is also the Parameter that stands for a touched or changed FX parameter.
// Operations that ask REAPER load the FX first (std::logic_error "FX not loadable" when it cannot be found) and
// pass REAPER's answer on for an index the FX does not have (isAvailable is the check). Main thread only.
class FxParameter final : public TrackParameter {
 public:
  // Each is -1 when REAPER does not report it.
  struct ValueRange {
    double min;
    double mid;
    double max;
  };

  // Nothing is verified.
  FxParameter(Fx fx, int index);

  Fx fx() const { return fx_; }
  int index() const { return index_; }
  // The FX is available and has a parameter at the index; never throws for a missing FX.
  bool isAvailable() const;
  std::string name() const;
  // REAPER gives FX parameters normalized to 0..1 already, so both are the same.
  double reaperValue() const;
  double normalizedValue() const;
  void setNormalizedValue(double value) const;
  // The current value as the plug-in shows it.
  std::string formattedValue() const;
  // How the plug-in would show the value (REAPER formats it differently from formattedValue, e.g. with unit).
  std::string formatNormalizedValue(double value) const;
  ValueRange valueRange() const;
  // Continuous also when REAPER reports no step sizes at all.
  FxParameterCharacter character() const;
  // The step in the normalized range: 1 for a toggle, -1 when the parameter has no usable step.
  double stepSize() const;

  // Parameter interface.
  ParameterType parameterType() const override { return ParameterType::FxParameter; }
  std::unique_ptr<Parameter> clone() const override { return std::make_unique<FxParameter>(*this); }
  // Throws std::bad_cast for an object of another class (operator== never lets that happen).
  bool equals(const Parameter& other) const override;
  Track track() const override { return fx_.track(); }

  friend bool operator==(const FxParameter& a, const FxParameter& b) {
    return a.index_ == b.index_ && a.fx_ == b.fx_;
  }
  friend bool operator!=(const FxParameter& a, const FxParameter& b) { return !(a == b); }

 private:
  struct StepSizes {
    bool reported;
    double step;
    double smallStep;
    double largeStep;
    bool isToggle;
  };
  StepSizes stepSizes() const;

  Fx fx_;
  int index_;
};

}  // namespace kestrum
