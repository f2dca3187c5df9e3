/*
 * Reads and sets one FX's values through REAPER's TrackFX functions, at a position that resolve
 * looks up once; callers ask holdsItsFx before relying on it, because the other calls compare no
 * GUID.
 */
#include "kestrum/FxPosition.h"

namespace kestrum {

boost::optional<FxPosition> FxPosition::resolve(const Fx& fx) {
  const int fxNumber = fx.queryIndex();
  MediaTrack* track = fx.track().mediaTrack();
  const GUID* guid = TrackFX_GetFXGUID(track, fxNumber);
  if (guid == nullptr) {
    return boost::none;
  }
  // Copies the GUID's bytes, so REAPER's pointer is not needed after this call.
  return FxPosition(track, fxNumber, Guid(*guid), TrackFX_GetNumParams(track, fxNumber));
}

bool FxPosition::holdsItsFx() const {
  const GUID* guid = TrackFX_GetFXGUID(track_, fxNumber_);
  // A non-null GUID is not enough: after a reorder or removal another FX can stand at this number.
  return guid != nullptr && Guid(*guid) == guid_;
}

bool FxPosition::trackIsSelected() const { return GetMediaTrackInfo_Value(track_, "I_SELECTED") == 1; }

double FxPosition::parameterValue(int parameterIndex) const {
  return TrackFX_GetParamNormalized(track_, fxNumber_, parameterIndex);
}

void FxPosition::setParameterValue(int parameterIndex, double normalizedValue) const {
  TrackFX_SetParamNormalized(track_, fxNumber_, parameterIndex, normalizedValue);
}

bool FxPosition::isEnabled() const { return TrackFX_GetEnabled(track_, fxNumber_); }

void FxPosition::setEnabled(bool enabled) const { TrackFX_SetEnabled(track_, fxNumber_, enabled); }

FxPosition::Presets FxPosition::presets() const {
  Presets presets{-1, 0};
  // The index is returned, while the count comes back through the pointer.
  presets.index = TrackFX_GetPresetIndex(track_, fxNumber_, &presets.count);
  return presets;
}

void FxPosition::activatePreset(int presetIndex) const { TrackFX_SetPresetByIndex(track_, fxNumber_, presetIndex); }

}  // namespace kestrum
