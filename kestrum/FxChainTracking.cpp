/*
 * Finds out which FX came or went by comparing a track's cached GUID sets with the GUIDs REAPER
 * reports now. A chain whose sets differ first loses its vanished GUIDs, then gains the missing
 * ones, with events on the way when notify is set. The same cache later serves to guess the chain
 * of a bare FX index, so that guess depends on how recent the last check is.
 */
#include "kestrum/FxChainTracking.h"

#include <utility>
#include <vector>

namespace kestrum {

namespace {

std::vector<Fx> fxsOf(const FxChain& chain) {
  std::vector<Fx> fxs;
  // Relies on fxs() emitting while subscribe runs: the vector is complete on return.
  chain.fxs().subscribe([&fxs](const Fx& fx) { fxs.push_back(fx); });
  return fxs;
}

}  // namespace

FxChainTracking::FxChainTracking(rx::Subject<Fx> fxAdded, rx::Subject<Fx> fxRemoved, rx::Subject<Track> fxReordered)
    : fxAdded_(std::move(fxAdded)), fxRemoved_(std::move(fxRemoved)), fxReordered_(std::move(fxReordered)) {}

void FxChainTracking::detectFxChangesOnTrack(const Track& track, bool notify, bool checkNormalChain,
                                             bool checkInputChain) {
  if (!track.isAvailable()) {
    return;
  }
  // Creates empty sets for a track not seen before, so a first check with notify announces the FX
  // of the checked chains as added.
  FxChainGuids& cached = fxChainGuidsByTrack_[track.mediaTrack()];
  const bool normalChanged =
      checkNormalChain && detectFxChangesOnChain(track, cached.normalChainGuids, false, notify);
  // A separate statement, so a change in the normal chain does not keep the input chain from being
  // checked.
  const bool inputChanged = checkInputChain && detectFxChangesOnChain(track, cached.inputChainGuids, true, notify);
  if (notify && !normalChanged && !inputChanged) {
    fxReordered_.onNext(track);
  }
}

void FxChainTracking::forgetTrack(MediaTrack* mediaTrack) { fxChainGuidsByTrack_.erase(mediaTrack); }

bool FxChainTracking::detectFxChangesOnChain(const Track& track, std::set<std::string>& cachedGuids,
                                             bool isInputChain, bool notify) {
  // The GUIDs are compared even when the count stayed: an FX replaced by another between two checks must be
  // announced as removed and added, not as a reordering that leaves a stale GUID cached.
  const std::set<std::string> currentGuids = currentFxGuids(track, isInputChain);
  if (currentGuids == cachedGuids) {
    return false;
  }
  // Cached {A, B} against current {B, C}: A is erased, then C is inserted, which leaves {B, C}.
  removeVanishedFx(track, cachedGuids, currentGuids, isInputChain, notify);
  addMissingFx(track, cachedGuids, isInputChain, notify);
  return true;
}

void FxChainTracking::addMissingFx(const Track& track, std::set<std::string>& cachedGuids, bool isInputChain,
                                   bool notify) {
  // Walks the chain, not the sorted set, so added events come in chain order.
  for (const Fx& fx : fxsOf(FxChain(track, isInputChain))) {
    const bool isNew = cachedGuids.insert(fx.guid()).second;
    if (isNew && notify) {
      fxAdded_.onNext(fx);
    }
  }
}

void FxChainTracking::removeVanishedFx(const Track& track, std::set<std::string>& cachedGuids,
                                       const std::set<std::string>& currentGuids, bool isInputChain, bool notify) {
  const FxChain chain(track, isInputChain);
  for (auto guid = cachedGuids.begin(); guid != cachedGuids.end();) {
    if (currentGuids.count(*guid) != 0) {
      ++guid;
      continue;
    }
    if (notify) {
      fxRemoved_.onNext(chain.fxByGuid(*guid));
    }
    guid = cachedGuids.erase(guid);
  }
}

std::set<std::string> FxChainTracking::currentFxGuids(const Track& track, bool isInputChain) {
  std::set<std::string> guids;
  for (const Fx& fx : fxsOf(FxChain(track, isInputChain))) {
    guids.insert(fx.guid());
  }
  return guids;
}

bool FxChainTracking::guessIsInputFx(const Track& track, int fxIndex, int parameterIndex, double value) const {
  const auto cached = fxChainGuidsByTrack_.find(track.mediaTrack());
  if (cached == fxChainGuidsByTrack_.end()) {
    return false;
  }
  const int normalCount = static_cast<int>(cached->second.normalChainGuids.size());
  const int inputCount = static_cast<int>(cached->second.inputChainGuids.size());
  const bool fitsInput = fxIndex < inputCount;
  const bool fitsNormal = fxIndex < normalCount;
  // With 3 normal and 1 input FX, index 2 fits only the normal chain and gives false; index 0 fits
  // both and goes on to the value check, as does an index that fits neither.
  if (fitsInput != fitsNormal) {
    return fitsInput;
  }
  if (parameterIndex == -1) {
    return false;
  }
  const boost::optional<Fx> normalFx = FxChain(track, false).fxByIndex(fxIndex);
  if (!normalFx) {
    return true;
  }
  // Only the chain whose parameter now has the reported value can have sent it.
  return normalFx->parameterByIndex(parameterIndex).reaperValue() != value;
}

}  // namespace kestrum
