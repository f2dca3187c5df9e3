/*
 * Keeps the target range that all modes share, with its reset, copy and JSON form, and supplies
 * the empty reactions that subclasses may override.
 */
#include "tessaron/model/Mode.h"

#include "tessaron/model/JsonAccessors.h"
#include "tessaron/model/UnitRangeSanitisers.h"

namespace tessaron {

// Each limit's sanitiser is made from the other limit. Members are built in declaration order, so
// maxTargetValue does not exist yet when it is passed for the minimum and must not be read at that
// point.
Mode::Mode()
    : minTargetValue(0.0, makeRangeMinSanitiser(maxTargetValue)),
      maxTargetValue(1.0, makeRangeMaxSanitiser(minTargetValue)) {
  announceChangesOf(minTargetValue, maxTargetValue);
}

void Mode::reset(const Source&, const Target&) { resetTargetRange(); }

void Mode::adjustToTarget(const Source&, const Target&) {}

rx::Observable<bool> Mode::changed() const { return settingsChanged.observable(); }

picojson::object Mode::toJson() const {
  picojson::object json;
  // modeFromJson reads this number to choose the class before it hands the same object to
  // updateFromJson.
  json["type"] = picojson::value(static_cast<double>(getType()));
  json["minTargetValue"] = picojson::value(minTargetValue.get());
  json["maxTargetValue"] = picojson::value(maxTargetValue.get());
  return json;
}

void Mode::updateFromJson(const picojson::object& json) {
  minTargetValue.set(getJsonNumber(getRequiredJsonMember(json, "minTargetValue")));
  maxTargetValue.set(getJsonNumber(getRequiredJsonMember(json, "maxTargetValue")));
}

void Mode::feedback(const Source&, const Target&) {}

void Mode::resetTargetRange() {
  minTargetValue.set(0.0);
  maxTargetValue.set(1.0);
}

void Mode::copyTargetRangeFrom(const Mode& other) {
  minTargetValue.set(other.minTargetValue.get());
  maxTargetValue.set(other.maxTargetValue.get());
}

}  // namespace tessaron
