#include "tessaron/targets/FxTarget.h"

#include <climits>
#include <utility>

#include "kestrum/Reaper.h"
#include "tessaron/model/JsonAccessors.h"
#include "tessaron/model/OwnChangeScope.h"
#include "tessaron/model/OwnGestureScope.h"
#include "tessaron/targets/Labels.h"

namespace tessaron {

using kestrum::Fx;
using kestrum::Track;

FxTarget::FxTarget(ContainingTrackSubject containingTrack, kestrum::Project project)
    : TrackTarget(std::move(containingTrack), std::move(project)),
      fxIndex(-1),
      isInputFx(false),
      enableOnlyIfFxHasFocus(false) {
  announceChangesOf(fxIndex, isInputFx, enableOnlyIfFxHasFocus, fx);
  // The settings that name the FX react without a subscription each.
  const OwnerReaction resolve = OwnerReaction::of<FxTarget, &FxTarget::resolveFx>(*this);
  fxIndex.reactWith(resolve);
  isInputFx.reactWith(resolve);
  virtualTrack.reactWith(resolve);
  resolveFx();
}

// The reactions run in this order for one event: re-resolve, forget the removed FX, follow the FX by GUID. The kept
// position drops itself after events that may move the FX or free its track (kestrum counts them).

void FxTarget::trackSelectionChanged(const Track& track) {
  bool inThisProject = false;
  try {
    inThisProject = track.project() == getProject();
  } catch (const std::exception&) {
  }
  if (inThisProject) {
    resolveFx();
  }
  // Resolved anew first: the mapping re-evaluates with the FX of the new selection.
  TrackTarget::trackSelectionChanged(track);
}

void FxTarget::containingTrackChanged() {
  resolveFx();
  TrackTarget::containingTrackChanged();
}

void FxTarget::fxAdded(const Fx& added) {
  // An FX added before the target's FX moves it one place on: follow it by GUID first, so that the target does not
  // silently take over the neighbour that moved into its old position.
  if (isResolvedTrack(added.track())) {
    followFxInChain(added.track());
    resolveFx();
  }
}

void FxTarget::fxRemoved(const Fx& removed) {
  forgetRemovedFx(removed);
  followFxInChain(removed.track());
}

void FxTarget::fxReordered(const Track& track) { followFxInChain(track); }

void FxTarget::resolveFx() {
  fxPosition.forget();
  boost::optional<Fx> resolved;
  const int index = fxIndex.get();
  // Negative indexes mean nothing to REAPER, and from the input-chain flag on an index would name the input chain.
  const bool indexIsUsable = index >= 0 && index < Fx::inputChainFlag;
  const boost::optional<Track> containing = getContainingTrack().value();
  try {
    if (indexIsUsable && containing) {
      if (const boost::optional<Track> track = resolveTrack(containing)) {
        const kestrum::FxChain chain(*track, isInputFx.get());
        if (virtualTrack.get().getKind() == VirtualTrackKind::Selected) {
          resolved = chain.fxByIndexUnchecked(index);
        } else {
          resolved = chain.fxByIndex(index);
        }
      }
    }
  } catch (const std::exception&) {
    // A track REAPER no longer has holds no FX.
    resolved = boost::none;
  }
  try {
    fx.set(resolved);
  } catch (const std::exception&) {
    // Comparing with an FX of a gone track failed after the new value was stored; nothing more to tell.
  }
}

void FxTarget::forgetRemovedFx(const Fx& removedFx) {
  try {
    if (!fx.get() || !(*fx.get() == removedFx)) {
      return;
    }
  } catch (const std::exception&) {
    return;
  }
  if (virtualTrack.get().getKind() == VirtualTrackKind::Selected) {
    fx.set(boost::none);
  } else {
    fxIndex.set(-1);
  }
}

void FxTarget::followFxInChain(const Track& changedTrack) {
  if (virtualTrack.get().getKind() == VirtualTrackKind::Selected || !fx.get() || !isResolvedTrack(changedTrack)) {
    return;
  }
  try {
    const Fx current = *fx.get();
    if (current.invalidateIndex()) {
      fxIndex.set(current.index());
    }
  } catch (const std::exception&) {
  }
}

const kestrum::FxPosition* FxTarget::fxPositionIfConditionsMet() {
  const boost::optional<Fx>& current = fx.get();
  if (!current) {
    return nullptr;
  }
  const kestrum::FxPosition* position = fxPosition.check(*current, KeptFxPosition::Use::Set);
  if (position == nullptr || (enableOnlyIfTrackIsSelected.get() && !position->trackIsSelected()) ||
      (enableOnlyIfFxHasFocus.get() && !current->windowHasFocus())) {
    return nullptr;
  }
  return position;
}

const kestrum::FxPosition* FxTarget::availableFxPosition() const {
  try {
    const boost::optional<Fx>& current = fx.get();
    return current ? fxPosition.check(*current, KeptFxPosition::Use::Read) : nullptr;
  } catch (const std::exception&) {
    return nullptr;
  }
}

void FxTarget::setFx(const Fx& newFx) {
  setTrack(newFx.track());
  isInputFx.set(newFx.isInputFx());
  fxIndex.set(newFx.index());
}

std::string FxTarget::getFxLabel() const { return fxLabel(getAvailableFx(), fxIndex.get()); }

void FxTarget::copyFrom(const FxTarget& other) {
  TrackTarget::copyFrom(other);
  isInputFx.set(other.isInputFx.get());
  fxIndex.set(other.fxIndex.get());
  enableOnlyIfFxHasFocus.set(other.enableOnlyIfFxHasFocus.get());
}

picojson::object FxTarget::toJson() const {
  picojson::object json = TrackTarget::toJson();
  if (fxIndex.get() != -1) {
    json["fxIndex"] = picojson::value(static_cast<double>(fxIndex.get()));
  }
  json["isInputFx"] = picojson::value(isInputFx.get());
  json["enableOnlyIfFxHasFocus"] = picojson::value(enableOnlyIfFxHasFocus.get());
  return json;
}

void FxTarget::updateFromJson(const picojson::object& json, const kestrum::Project& project) {
  TrackTarget::updateFromJson(json, project);
  if (const boost::optional<double> index = getOptionalJsonNumber(json, "fxIndex")) {
    fxIndex.set(jsonNumberToInt(*index, -1, Fx::inputChainFlag - 1, "fxIndex"));
  }
  if (const boost::optional<bool> input = getOptionalJsonBool(json, "isInputFx")) {
    isInputFx.set(*input);
  }
  if (const boost::optional<bool> focus = getOptionalJsonBool(json, "enableOnlyIfFxHasFocus")) {
    enableOnlyIfFxHasFocus.set(*focus);
  }
}

bool FxTarget::hasFx() const { return true; }

void FxTarget::open() {
  // What REAPER reports of the shown window is the plug-in's own change (see TrackTarget::open).
  const OwnChangeScope ownChange;
  const OwnGestureScope ownGesture;
  if (const boost::optional<Fx> current = fx.get()) {
    current->showInFloatingWindow();
  }
}

bool FxTarget::conditionsAreMet() const {
  if (!enableOnlyIfFxHasFocus.get()) {
    return true;
  }
  try {
    const boost::optional<Fx> current = fx.get();
    return current && current->windowHasFocus();
  } catch (const std::exception&) {
    return false;
  }
}

rx::Observable<bool> FxTarget::conditionsChanged() const {
  const rx::Observable<bool> focusOfThisFx =
      kestrum::Reaper::instance()
          .fxFocused()
          .filter([this, token = acquireAliveToken()](const boost::optional<Fx>& focused) {
            if (!token.isAlive()) {
              return false;
            }
            try {
              return focused == fx.get();
            } catch (const std::exception&) {
              return false;
            }
          })
          .map([](const boost::optional<Fx>&) { return true; });
  return rx::merge(focusOfThisFx, fx.changed(), TrackTarget::conditionsChanged());
}

bool FxTarget::equals(const Target& other) const {
  if (!TrackTarget::equals(other)) {
    return false;
  }
  const auto& otherFxTarget = static_cast<const FxTarget&>(other);
  return otherFxTarget.isInputFx.get() == isInputFx.get() && otherFxTarget.fxIndex.get() == fxIndex.get();
}

bool FxTarget::isOwnFxUnderConditions(const Fx& item) const {
  try {
    const boost::optional<Fx> current = fx.get();
    return current && *current == item && (!enableOnlyIfFxHasFocus.get() || current->windowHasFocus());
  } catch (const std::exception&) {
    return false;
  }
}

boost::optional<Fx> FxTarget::getAvailableFx() const {
  try {
    const boost::optional<Fx> current = fx.get();
    if (current && current->isAvailable()) {
      return current;
    }
  } catch (const std::exception&) {
  }
  return boost::none;
}

}  // namespace tessaron
