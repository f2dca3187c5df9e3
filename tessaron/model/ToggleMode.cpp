/*
 * Flips a target between the two ends of its range on each press and reports the target's state
 * back to the controller. The on/off state is read from the target each time and not stored here,
 * so a change made elsewhere counts for the next press. Cloning, resetting and JSON handle the
 * source value range in addition to what Mode does.
 */
#include "tessaron/model/ToggleMode.h"

#include <cmath>

#include "kestrum/RangeMapping.h"

namespace tessaron {

std::unique_ptr<Mode> ToggleMode::clone() const {
  auto copy = std::make_unique<ToggleMode>();
  copy->copyTargetRangeFrom(*this);
  copy->copySourceValueRangeFrom(*this);
  return copy;
}

void ToggleMode::reset(const Source& source, const Target& target) {
  Mode::reset(source, target);
  resetSourceValueRange();
}

ToggleMode::ToggleMode() { announceChangesOf(minSourceValue, maxSourceValue); }

rx::Observable<bool> ToggleMode::changed() const { return Mode::changed(); }

void ToggleMode::control(double controlValue, const Source&, Target& target) {
  // A value of 0 is ignored, so a press followed by a release at 0 toggles once. The negated test
  // also drops NaN.
  if (!(controlValue > 0)) {
    return;
  }
  const bool isOn = target.getCurrentValue() > 0.5;
  target.setValue(isOn ? minTargetValue.get() : maxTargetValue.get(), false);
}

picojson::object ToggleMode::toJson() const {
  picojson::object json = Mode::toJson();
  writeSourceValueRange(json);
  return json;
}

void ToggleMode::updateFromJson(const picojson::object& json) {
  Mode::updateFromJson(json);
  readSourceValueRange(json);
}

void ToggleMode::feedback(const Source& source, const Target& target) {
  const double value = target.getCurrentValue();
  if (value == -1) {
    return;
  }
  // With a target range of 0.2..0.6 and a source range of 0..0.5, a value of 0.4 normalises to 0.5
  // and is sent as 0.25.
  const double normalized = kestrum::mapValueInRangeToNormalized(value, minTargetValue.get(), maxTargetValue.get());
  const double sourceValue = kestrum::mapNormalizedValueToRange(normalized, minSourceValue.get(), maxSourceValue.get());
  // Keeps NaN and infinity out of the feedback MIDI.
  if (!std::isfinite(sourceValue)) {
    return;
  }
  source.sendFeedback(sourceValue);
}

}  // namespace tessaron
