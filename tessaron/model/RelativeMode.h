#pragma once

#include "tessaron/model/Mode.h"
#include "tessaron/model/WithReverse.h"
#include "tessaron/model/WithSourceValueRange.h"

namespace tessaron {

// Moves the target by steps: each encoder increment, and each press of a button or positive fader value inside the
// source range, changes the target by a step size between minStepSize and maxStepSize (scaled by how far the
// increment or value reaches into the source range), or hands a signed step count to a target that takes
// increments. Sends no feedback. Threads as for `Mode`.
class RelativeMode : public Mode, public WithReverse, public WithSourceValueRange {
 public:
  // minStepSize <= maxStepSize, both in 0..1.
  Property<double> minStepSize;
  Property<double> maxStepSize;
  // Beyond one end of the target range the target continues at the other end instead of stopping.
  Property<bool> rotateIsEnabled{false};

  RelativeMode();

  // Whether the mode steps by counts rather than by step sizes: for a target that takes increments, and for an
  // encoder on a discrete target.
  static bool usesStepCounts(const Source& source, const Target& target);

  std::unique_ptr<Mode> clone() const override;
  // Ranges 0..1, no rotation, step sizes fitted to the target; reverseIsEnabled keeps its value.
  void reset(const Source& source, const Target& target) override;
  // Both step sizes to the target's defaults (`defaultMinStepSize`, `defaultMaxStepSize`).
  void adjustToTarget(const Source& source, const Target& target) override;
  ModeType getType() const override { return ModeType::Relative; }
  rx::Observable<bool> changed() const override;
  void control(double controlValue, const Source& source, Target& target) override;
  picojson::object toJson() const override;
  // After the target range: the required "reverseIsEnabled", the optional source range, then the required
  // "minStepSize", "maxStepSize" and "rotateIsEnabled".
  void updateFromJson(const picojson::object& json) override;

 private:
  void controlByIncrements(double incrementCount, const Source& source, Target& target) const;
  void controlByValue(double value, Target& target) const;
  // A signed step count for a target that takes increments; a count of 0 is not sent.
  void sendStepCount(double stepCount, Target& target) const;
  // Moves a target that takes normalised values by the change, within the target range.
  void applyChange(double change, Target& target) const;
  double direction() const { return reverseIsEnabled.get() ? -1.0 : 1.0; }
};

}  // namespace tessaron
