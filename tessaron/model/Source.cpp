#include "tessaron/model/Source.h"

#include <atomic>

#include "kestrum/RangeMapping.h"

namespace tessaron {

namespace {

// Sources are made on the main thread and, while learning, on the threads that receive MIDI.
std::atomic<std::uint64_t> lastSourceId{0};

}  // namespace

Source::Source(Owner& owner) : owner(owner), id(++lastSourceId) {}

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
