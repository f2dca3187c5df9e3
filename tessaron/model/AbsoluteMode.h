#pragma once

#include <string>

#include "tessaron/model/EelTransformation.h"
#include "tessaron/model/Mode.h"
#include "tessaron/model/WithReverse.h"
#include "tessaron/model/WithSourceValueRange.h"

namespace tessaron {

// Maps the source range onto the target range: normalise within the source range, run the control program, map
// into the target range, reverse, round to the target's step; then the jump rules decide whether (or how far) the
// target moves. Feedback runs the way back, without clamping. Threads as for `Mode`.
class AbsoluteMode : public Mode, public WithSourceValueRange, public WithReverse {
 public:
  Property<bool> ignoreOutOfRangeSourceValuesIsEnabled{false};
  // The largest change still applied and the smallest one not dropped; minTargetJump <= maxTargetJump, in 0..1.
  Property<double> minTargetJump;
  Property<double> maxTargetJump;
  Property<std::string> eelControlTransformation;
  Property<std::string> eelFeedbackTransformation;
  Property<bool> roundTargetValue{false};
  // A change beyond maxTargetJump moves one scaled step toward the value instead of being dropped.
  Property<bool> scaleModeEnabled{false};

  AbsoluteMode();

  std::unique_ptr<Mode> clone() const override;
  // Every setting but reverseIsEnabled back to its default.
  void reset(const Source& source, const Target& target) override;
  ModeType getType() const override { return ModeType::Absolute; }
  rx::Observable<bool> changed() const override;
  void control(double controlValue, const Source& source, Target& target) override;
  picojson::object toJson() const override;
  // After the target range: the optional source range, the required "reverseIsEnabled", then the optional extras
  // (an absent one keeps its value).
  void updateFromJson(const picojson::object& json) override;
  void feedback(const Source& source, const Target& target) override;

 private:
  // The in-range part of the control direction: the target value before the jump rules.
  double toTargetValue(double controlValue, const Target& target);
  double roundToTargetStep(double targetValue, const Target& target) const;
  void applyWithJumpRules(double targetValue, Target& target) const;

  // The reactions to a changed program text.
  void compileControlTransformation() { controlTransformation.compile(eelControlTransformation.get()); }
  void compileFeedbackTransformation() { feedbackTransformation.compile(eelFeedbackTransformation.get()); }

  EelTransformation controlTransformation{EelTransformation::Result::Y};
  EelTransformation feedbackTransformation{EelTransformation::Result::X};
};

}  // namespace tessaron
