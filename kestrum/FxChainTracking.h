#pragma once

#include <set>
#include <string>
#include <unordered_map>

#include "platform/reaper/reaper.h"
#include "platform/rx/rx.h"
#include "kestrum/Fx.h"
#include "kestrum/FxChainGuids.h"
#include "kestrum/Track.h"

namespace kestrum {

// REAPER tells a control surface that a track's FX chain changed, not which FX came or went. This keeps the GUIDs
// of every examined track's FX and, when asked to check a track, compares them with REAPER's chains: FX that are
// new are announced on fxAdded, FX that are gone on fxRemoved, and a check that finds the same FX on fxReordered
// (REAPER sent a notice, so something moved). The events go to the subjects given at construction.
// Main thread only (REAPER's FX API); the cache is used without locks.
class FxChainTracking {
 public:
  FxChainTracking(rx::Subject<Fx> fxAdded, rx::Subject<Fx> fxRemoved, rx::Subject<Track> fxReordered);

  // Compares the chosen chains of the track with its cached GUIDs and brings them up to date; with notify, emits
  // the events. An unavailable track is not examined. A track never seen starts from empty chains.
  void detectFxChangesOnTrack(const Track& track, bool notify, bool checkNormalChain, bool checkInputChain);
  // Drops the cache entry of a removed track, so that a track given the same pointer later starts empty.
  void forgetTrack(MediaTrack* mediaTrack);
  // Whether an FX notification of a REAPER that does not say the chain (before 5.95) meant the input chain. Decided
  // from the cached GUID counts where the index fits only one chain; otherwise, with a parameter index, by whether
  // the normal chain's FX at that index has exactly the reported value. Without a parameter index (-1): normal.
  bool guessIsInputFx(const Track& track, int fxIndex, int parameterIndex, double value) const;

 private:
  // Whether the chain's FX differ from the cached ones (in count or, for equal counts, in GUIDs).
  bool detectFxChangesOnChain(const Track& track, std::set<std::string>& cachedGuids, bool isInputChain,
                              bool notify);
  void addMissingFx(const Track& track, std::set<std::string>& cachedGuids, bool isInputChain, bool notify);
  void removeVanishedFx(const Track& track, std::set<std::string>& cachedGuids,
                        const std::set<std::string>& currentGuids, bool isInputChain, bool notify);
  static std::set<std::string> currentFxGuids(const Track& track, bool isInputChain);

  std::unordered_map<MediaTrack*, FxChainGuids> fxChainGuidsByTrack_;
  rx::Subject<Fx> fxAdded_;
  rx::Subject<Fx> fxRemoved_;
  rx::Subject<Track> fxReordered_;
};

}  // namespace kestrum
