/*
 * Reads and writes one FX parameter, addressed by its index, directly through REAPER. Operations
 * first get the FX's query index, which finds the FX again if its chain has changed and throws
 * when it is gone, and only then make the REAPER call. Character and step size are derived from
 * the reported range and step sizes, in which -1 marks what REAPER left out.
 */
#include "kestrum/FxParameter.h"

#include <cmath>
#include <typeinfo>
#include <utility>

#include "kestrum/HostUtilities.h"

namespace kestrum {

namespace {
// REAPER leaves what it does not report as the caller preset it.
constexpr double notReported = -1.0;
}  // namespace

FxParameter::FxParameter(Fx fx, int index) : fx_(std::move(fx)), index_(index) {}

// The FX is checked first because parameterCount() loads and would throw for a missing one.
bool FxParameter::isAvailable() const { return fx_.isAvailable() && index_ < fx_.parameterCount(); }

std::string FxParameter::name() const {
  const int fx = fx_.queryIndex();
  return formatToString(256, [&](char* buffer, int size) {
    TrackFX_GetParamName(fx_.track().mediaTrack(), fx, index_, buffer, size);
  });
}

double FxParameter::reaperValue() const {
  const int fx = fx_.queryIndex();
  return TrackFX_GetParamNormalized(fx_.track().mediaTrack(), fx, index_);
}

double FxParameter::normalizedValue() const { return reaperValue(); }

void FxParameter::setNormalizedValue(double value) const {
  const int fx = fx_.queryIndex();
  TrackFX_SetParamNormalized(fx_.track().mediaTrack(), fx, index_, value);
}

std::string FxParameter::formattedValue() const {
  const int fx = fx_.queryIndex();
  return formatToString(256, [&](char* buffer, int size) {
    TrackFX_GetFormattedParamValue(fx_.track().mediaTrack(), fx, index_, buffer, size);
  });
}

std::string FxParameter::formatNormalizedValue(double value) const {
  const int fx = fx_.queryIndex();
  return formatToString(256, [&](char* buffer, int size) {
    TrackFX_FormatParamValueNormalized(fx_.track().mediaTrack(), fx, index_, value, buffer, size);
  });
}

FxParameter::ValueRange FxParameter::valueRange() const {
  const int fx = fx_.queryIndex();
  ValueRange range{notReported, notReported, notReported};
  // REAPER's argument order is min, max, mid.
  TrackFX_GetParamEx(fx_.track().mediaTrack(), fx, index_, &range.min, &range.max, &range.mid);
  return range;
}

FxParameter::StepSizes FxParameter::stepSizes() const {
  const int fx = fx_.queryIndex();
  StepSizes sizes{false, notReported, notReported, notReported, false};
  sizes.reported = TrackFX_GetParameterStepSizes(fx_.track().mediaTrack(), fx, index_, &sizes.step, &sizes.smallStep,
                                                 &sizes.largeStep, &sizes.isToggle);
  return sizes;
}

FxParameterCharacter FxParameter::character() const {
  const StepSizes sizes = stepSizes();
  if (!sizes.reported) {
    return FxParameterCharacter::Continuous;
  }
  // Tested before the step sizes, so a toggle that also reports steps does not count as discrete.
  if (sizes.isToggle) {
    return FxParameterCharacter::Toggle;
  }
  if (sizes.smallStep != notReported || sizes.step != notReported || sizes.largeStep != notReported) {
    return FxParameterCharacter::Discrete;
  }
  return FxParameterCharacter::Continuous;
}

// The step as a fraction of the range, or -1 when there is no usable one. A range of 10 to 20 with
// a step of 1 gives 1 / (20 - 10) = 0.1.
double FxParameter::stepSize() const {
  const ValueRange range = valueRange();
  const StepSizes sizes = stepSizes();
  if (!sizes.reported) {
    return -1;
  }
  if (sizes.isToggle) {
    return 1.0;
  }
  double step = notReported;
  // The first size REAPER filled in wins, so the small step takes precedence over the other two.
  for (const double candidate : {sizes.smallStep, sizes.step, sizes.largeStep}) {
    if (candidate != notReported) {
      step = candidate;
      break;
    }
  }
  if (step == notReported) {
    return -1;
  }
  // A step is a distance in the parameter's range, so it scales by the range's width alone; steps that come out
  // as zero, negative or not finite would divide by zero where steps are counted.
  const double normalizedStep = step / (range.max - range.min);
  // A range without width, such as one left unreported at -1 to -1, gives infinity or NaN here.
  if (!std::isfinite(normalizedStep) || normalizedStep <= 0) {
    return -1;
  }
  return normalizedStep;
}

// The cast throws std::bad_cast for another kind of parameter, so callers must know that other is
// an FxParameter.
bool FxParameter::equals(const Parameter& other) const { return *this == dynamic_cast<const FxParameter&>(other); }

}  // namespace kestrum
