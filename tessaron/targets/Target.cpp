#include "tessaron/targets/Target.h"

#include <climits>
#include <cmath>
#include <cstdio>

namespace tessaron {

bool Target::wantsIncrements() const { return false; }

picojson::object Target::toJson() const {
  picojson::object json;
  json["type"] = picojson::value(static_cast<double>(getType()));
  return json;
}

rx::Observable<bool> Target::valueChanged() const { return rx::empty<bool>(); }

std::string Target::formatCurrentValue() const { return formatValue(getCurrentValue()); }

std::string Target::formatValue(double normalizedValue) const {
  return formatValueWithoutUnit(normalizedValue) + " " + getUnit();
}

double Target::getStepSize() const { return -1; }

bool Target::supportsRounding() const {
  // A NaN step counts as a step here; the absolute mode rounds only with a step it can use.
  return getCharacter() != TargetCharacter::Discrete && getStepSize() != -1;
}

int Target::getStepCount() const {
  if (wantsIncrements()) {
    return 63;
  }
  const double stepSize = getStepSize();
  if (stepSize == -1) {
    return 0;
  }
  // A step of 0, a tiny or an infinite one has no count that an int can hold; converting such a quotient is
  // undefined, so it counts as no step.
  const double count = std::round(1 / stepSize);
  if (!(count >= 0 && count <= INT_MAX)) {
    return 0;
  }
  return static_cast<int>(count);
}

bool Target::readDependsOnContext() const { return false; }

bool Target::hasTrack() const { return false; }

bool Target::hasFx() const { return false; }

void Target::open() {}

bool Target::isAvailable() const { return true; }

bool Target::conditionsAreMet() const { return true; }

rx::Observable<bool> Target::conditionsChanged() const { return rx::empty<bool>(); }

void Target::trackRemoved(const kestrum::Track&) {}

void Target::trackSelectionChanged(const kestrum::Track&) {}

void Target::containingTrackChanged() {}

void Target::fxAdded(const kestrum::Fx&) {}

void Target::fxRemoved(const kestrum::Fx&) {}

void Target::fxReordered(const kestrum::Track&) {}

bool Target::equals(const Target& other) const { return getType() == other.getType(); }

bool Target::hasOwnValueFormat() const { return false; }

double Target::parseValue(const std::string& text) const { return std::stod(text) / 100; }

std::string Target::getUnit() const { return "%"; }

std::string Target::formatValueWithoutUnit(double normalizedValue) const {
  const double percent = normalizedValue * 100;
  const bool isWhole = std::abs(percent - std::round(percent)) < 1e-8;
  char text[20];
  std::snprintf(text, sizeof text, isWhole ? "%.0f" : "%.8f", percent);
  return text;
}

}  // namespace tessaron
