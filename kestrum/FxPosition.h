#pragma once

#include <boost/optional.hpp>

#include "platform/reaper/reaper.h"
#include "kestrum/Fx.h"
#include "kestrum/Guid.h"

namespace kestrum {

// Where a resolved FX stood: its track's handle, REAPER's FX number (the input-chain flag included) and the GUID of
// the FX there. It is the short road for applying values to one FX many times: holdsItsFx checks the FX with one GUID
// read, and the operations call REAPER with the kept handle and number, without validating the track or searching
// the chain again.
//
// The track handle is kept as it was: the holder must drop the position when REAPER removes tracks or switches
// projects (the handle may dangle then), and resolve it again when holdsItsFx fails. Main thread only.
class FxPosition {
 public:
  // Resolves the FX as its own operations do and throws their errors ("FX not loadable", track errors). None when no
  // FX stands at the position of an index-based FX (REAPER would ignore calls there).
  static boost::optional<FxPosition> resolve(const Fx& fx);

  // One TrackFX_GetFXGUID: whether the FX resolved here still stands at the position.
  bool holdsItsFx() const;

  bool trackIsSelected() const;
  // The FX's parameter count when the position was resolved.
  int parameterCount() const { return parameterCount_; }
  double parameterValue(int parameterIndex) const;
  void setParameterValue(int parameterIndex, double normalizedValue) const;
  bool isEnabled() const;
  void setEnabled(bool enabled) const;
  struct Presets {
    int index;  // REAPER's: -1 for none, count or more for the FX's default settings
    int count;
  };
  Presets presets() const;
  void activatePreset(int presetIndex) const;

 private:
  FxPosition(MediaTrack* track, int fxNumber, const Guid& guid, int parameterCount)
      : track_(track), fxNumber_(fxNumber), guid_(guid), parameterCount_(parameterCount) {}

  MediaTrack* track_;
  int fxNumber_;
  Guid guid_;
  int parameterCount_;
};

}  // namespace kestrum
