#include "tessaron/model/Source.h"

#include "kestrum/RangeMapping.h"

namespace tessaron {

picojson::object Source::toJson() const {
  picojson::object json;
  json["type"] = picojson::value(static_cast<double>(getType()));
  return json;
}

double Source::normalizeDiscreteValue(double discreteValue) const {
  return kestrum::mapValueInRangeToNormalized(discreteValue, getMinDiscreteValue(), getMaxDiscreteValue());
}

double Source::getMinDiscreteValue() const { return isBipolar() ? -(getValueCount() / 2) : 0; }

double Source::getMaxDiscreteValue() const { return isBipolar() ? getValueCount() / 2 - 1 : getValueCount() - 1; }

bool Source::consumes(const IMidiMsg&) const { return false; }

void Source::sendFeedback(double) const {}

}  // namespace tessaron
