#pragma once

#include <memory>
#include <string>

#include "kestrum/Project.h"
#include "tessaron/targets/SetFailureReporter.h"
#include "tessaron/targets/Target.h"

namespace tessaron {

// Sets the tempo of the instance's project: the normalised value spans 1..960 bpm, one step per bpm. It has no
// settings and is always available. Main thread.
class TempoTarget : public Target {
 public:
  explicit TempoTarget(kestrum::Project project);

  std::unique_ptr<Target> clone() const override;
  std::unique_ptr<kestrum::Parameter> createParameter() const override;
  TargetType getType() const override { return TargetType::MasterTempo; }
  // Without an undo point.
  void setValue(double value, bool relative) override;
  // Reads no key: further keys are ignored.
  void updateFromJson(const picojson::object&, const kestrum::Project&) override {}
  // Every tempo change REAPER reports, unfiltered.
  rx::Observable<bool> valueChanged() const override;
  rx::Observable<bool> changed() const override { return rx::empty<bool>(); }
  std::string getLabel() const override { return "Master tempo"; }
  // The empty text while the instance's project is not REAPER's current one (see getCurrentValue).
  std::string formatCurrentValue() const override;
  std::string formatValue(double normalizedValue) const override;
  TargetCharacter getCharacter() const override { return TargetCharacter::Continuous; }
  double getStepSize() const override { return 1.0 / 959; }
  // REAPER tells the tempo of its current project only; while the instance's project is in a background tab, that
  // is another project's tempo, so the value is not available (-1) then.
  double getCurrentValue() const override;
  bool hasOwnValueFormat() const override { return true; }
  // A number of bpm, clamped to 1..960; throws std::invalid_argument for a text that does not begin with a number.
  double parseValue(const std::string& text) const override;
  std::string getUnit() const override { return "bpm"; }
  std::string formatValueWithoutUnit(double normalizedValue) const override;

 private:
  bool projectIsCurrent() const;

  kestrum::Project project;
  SetFailureReporter setFailures;
};

}  // namespace tessaron
