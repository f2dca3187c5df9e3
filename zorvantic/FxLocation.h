#pragma once

#include <boost/optional.hpp>

#include <string>

#include "platform/reaper/reaper.h"

namespace zorvantic {

// Where one FX sits: its track, its index within the normal or the input chain, and its GUID at the time it was
// located (so a later look can tell whether the same FX is still there). A plain value; building a located one and
// currentGuid ask REAPER (main thread).
class FxLocation {
 public:
  // The FX's index within the input chain is offset by this in REAPER's FX functions.
  static constexpr int inputChainOffset = 0x1000000;

  // The empty location: nothing located.
  FxLocation() = default;
  // The FX at `fxIndex` of the track's normal or input chain; its GUID is read from REAPER now.
  FxLocation(MediaTrack* track, int fxIndex, bool isInputFx);

  // REAPER's GUID text (without braces) of the FX at `queryIndex` of the track, or none when that index names no FX.
  static boost::optional<std::string> currentGuid(MediaTrack* track, int queryIndex);

  MediaTrack* track() const { return track_; }
  int fxIndex() const { return fxIndex_; }
  bool isInputFx() const { return isInputFx_; }
  std::string guid() const { return guid_; }
  // The index REAPER's FX functions take.
  int queryIndex() const { return isInputFx_ ? fxIndex_ + inputChainOffset : fxIndex_; }

 private:
  MediaTrack* track_ = nullptr;
  int fxIndex_ = -1;
  bool isInputFx_ = false;
  std::string guid_;
};

}  // namespace zorvantic
