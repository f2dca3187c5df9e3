#include "tessaron/targets/FxPresetTarget.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "kestrum/FxPreset.h"
#include "kestrum/RangeMapping.h"

namespace tessaron {

using kestrum::Fx;

namespace {

// REAPER's preset index for "no preset".
constexpr int noPresetIndex = -2;

}  // namespace

FxPresetTarget::FxPresetTarget(ContainingTrackSubject containingTrack, kestrum::Project project)
    : FxTarget(std::move(containingTrack), std::move(project)) {}

int FxPresetTarget::normalizedValueToPresetIndex(int count, double normalizedValue) {
  const double position = kestrum::mapNormalizedValueToRange(normalizedValue, -1, count - 1);
  // Without presets, and for a value that is no number, only "<No preset>" is left; beyond the range an index would
  // name no preset (and converting a huge number to int is undefined).
  if (count <= 0 || std::isnan(position)) {
    return -1;
  }
  return static_cast<int>(std::round(std::clamp(position, -1.0, static_cast<double>(count - 1))));
}

std::unique_ptr<Target> FxPresetTarget::clone() const {
  auto copy = std::make_unique<FxPresetTarget>(getContainingTrack(), getProject());
  copy->copyFrom(*this);
  return copy;
}

std::unique_ptr<kestrum::Parameter> FxPresetTarget::createParameter() const {
  const boost::optional<Fx> fx = getFx();
  return fx ? std::make_unique<kestrum::FxPreset>(*fx) : nullptr;
}

void FxPresetTarget::setValue(double value, bool) {
  setContained([this, value] {
    if (const kestrum::FxPosition* position = fxPositionIfConditionsMet()) {
      const int index = normalizedValueToPresetIndex(position->presets().count, value);
      position->activatePreset(index == -1 ? noPresetIndex : index);
      presetChangedSubject.onNext(true);
    }
  });
}

rx::Observable<bool> FxPresetTarget::valueChanged() const { return presetChangedSubject.observable(); }

std::string FxPresetTarget::getLabel() const {
  return "Track FX preset\nTrack " + getTrackLabel() + "\n" + getFxLabel();
}

std::string FxPresetTarget::formatValue(double normalizedValue) const {
  try {
    const boost::optional<Fx> fx = getAvailableFx();
    if (!fx) {
      return "";
    }
    const int index = normalizedValueToPresetIndex(fx->presetCount(), normalizedValue);
    return index == -1 ? "<No preset>" : std::to_string(index + 1);
  } catch (const std::exception&) {
    return "";
  }
}

double FxPresetTarget::getStepSize() const {
  try {
    const boost::optional<Fx> fx = getAvailableFx();
    const int count = fx ? fx->presetCount() : 0;
    return count > 0 ? 1.0 / count : -1;
  } catch (const std::exception&) {
    return -1;
  }
}

double FxPresetTarget::getCurrentValue() const {
  const kestrum::FxPosition* position = availableFxPosition();
  if (position == nullptr) {
    return -1;
  }
  const kestrum::FxPosition::Presets presets = position->presets();
  // From the count on, REAPER's index means the FX's default settings: no preset.
  const int index = presets.index >= presets.count ? -1 : presets.index;
  return kestrum::mapValueInRangeToNormalized(index, -1, presets.count - 1);
}

}  // namespace tessaron
