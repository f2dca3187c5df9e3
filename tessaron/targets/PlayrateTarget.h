#pragma once

#include <memory>
#include <string>

#include "kestrum/Project.h"
#include "tessaron/targets/SetFailureReporter.h"
#include "tessaron/targets/Target.h"

namespace tessaron {

// Sets the play rate (playback speed factor) through REAPER's play-rate slider mapping. It has no settings and is
// always available. Main thread.
class PlayrateTarget : public Target {
 public:
  explicit PlayrateTarget(kestrum::Project project);

  std::unique_ptr<Target> clone() const override;
  std::unique_ptr<kestrum::Parameter> createParameter() const override;
  TargetType getType() const override { return TargetType::MasterPlayrate; }
  void setValue(double value, bool relative) override;
  // Reads no key: further keys are ignored.
  void updateFromJson(const picojson::object&, const kestrum::Project&) override {}
  // Every play-rate change REAPER reports, unfiltered.
  rx::Observable<bool> valueChanged() const override;
  rx::Observable<bool> changed() const override { return rx::empty<bool>(); }
  std::string getLabel() const override { return "Master playrate"; }
  std::string formatCurrentValue() const override;
  std::string formatValue(double normalizedValue) const override;
  TargetCharacter getCharacter() const override { return TargetCharacter::Continuous; }
  // The play rate of the instance's project; -1 when the project is closed.
  double getCurrentValue() const override;
  bool hasOwnValueFormat() const override { return true; }
  // A speed factor; throws std::invalid_argument for a text that does not begin with a number.
  double parseValue(const std::string& text) const override;
  std::string getUnit() const override { return "x"; }
  std::string formatValueWithoutUnit(double normalizedValue) const override;

 private:
  kestrum::Project project;
  SetFailureReporter setFailures;
};

}  // namespace tessaron
