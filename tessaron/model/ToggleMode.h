#pragma once

#include "tessaron/model/Mode.h"
#include "tessaron/model/WithSourceValueRange.h"

namespace tessaron {

// Flips the target between the ends of the target range on each press (a control value above 0); releases do
// nothing. The target counts as "on" above the fixed threshold 0.5. Feedback maps the target range onto the source
// range. Threads as for `Mode`.
class ToggleMode : public Mode, public WithSourceValueRange {
 public:
  ToggleMode();

  std::unique_ptr<Mode> clone() const override;
  // Target and source range 0..1.
  void reset(const Source& source, const Target& target) override;
  ModeType getType() const override { return ModeType::Toggle; }
  rx::Observable<bool> changed() const override;
  void control(double controlValue, const Source& source, Target& target) override;
  picojson::object toJson() const override;
  // After the target range: the optional source range.
  void updateFromJson(const picojson::object& json) override;
  void feedback(const Source& source, const Target& target) override;
};

}  // namespace tessaron
