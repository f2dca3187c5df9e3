#pragma once

#include <string>

#include <boost/optional.hpp>

#include "kestrum/Fx.h"
#include "kestrum/FxPosition.h"
#include "tessaron/targets/KeptFxPosition.h"
#include "tessaron/targets/TrackTarget.h"

namespace tessaron {

// The base of the targets that act on one FX of a track: the FX at `fxIndex` in the resolved track's normal or input
// chain. Unlike the track, the FX is kept resolved in `fx`: it is resolved at construction and recomputed whenever a
// setting, the containing track, the selection or the track's FX chain changes (the instance hands it those events,
// see Target), and for a particular or This track it follows its FX by GUID when FX are added, removed or moved
// before it. For a Selected track it names whatever FX stands at the index.
// For applying and reading values it also keeps where the FX stands (KeptFxPosition), checked with one GUID read per
// value and resolved again when the check fails or after any track, selection, FX-chain or project-switch event.
//
// Main thread. Its reactions run inside REAPER's event emission and never let an exception escape.
class FxTarget : public TrackTarget {
 public:
  // Position of the FX in its chain; -1 = none chosen. An index the chain cannot have (negative, or one that would
  // name the input chain) resolves to no FX and never reaches REAPER.
  Property<int> fxIndex;
  // Whether the FX is in the track's input (record) chain.
  Property<bool> isInputFx;
  // The FX condition: act only while the FX's window has focus.
  Property<bool> enableOnlyIfFxHasFocus;

  // The FX the settings resolve to now.
  boost::optional<kestrum::Fx> getFx() const { return fx.get(); }
  // Emits when the resolved FX changes (the editor refills its parameter list from it).
  rx::Observable<bool> fxChanged() const { return fx.changed(); }
  // The FX's track through setTrack, then its chain, then its index. Throws as setTrack does.
  void setFx(const kestrum::Fx& fx);
  // The FX label of the FX and the index ("<None>", "2. ReaEQ", "2. <Not present>").
  std::string getFxLabel() const;
  // The track settings, the chain, the index and the FX condition of the other.
  void copyFrom(const FxTarget& other);

  // The track keys, then "fxIndex" (when not -1), "isInputFx" and "enableOnlyIfFxHasFocus".
  picojson::object toJson() const override;
  // An "fxIndex" outside -1 up to the input-chain flag fails with "fxIndex out of range".
  void updateFromJson(const picojson::object& json, const kestrum::Project& project) override;
  bool hasFx() const override;
  // Shows the FX in its floating window; the conditions are not consulted.
  void open() override;
  // With the FX condition: the FX resolves and its window has focus.
  bool conditionsAreMet() const override;
  rx::Observable<bool> conditionsChanged() const override;
  // TrackTarget equality, the same chain and the same index.
  bool equals(const Target& other) const override;
  // Each resolves the FX again, and follows it by GUID where FX moved before it; a removed FX is forgotten (a Selected
  // target's resolved FX, else fxIndex becomes -1).
  void trackSelectionChanged(const kestrum::Track& track) override;
  void containingTrackChanged() override;
  void fxAdded(const kestrum::Fx& fx) override;
  void fxRemoved(const kestrum::Fx& fx) override;
  void fxReordered(const kestrum::Track& track) override;

 protected:
  FxTarget(ContainingTrackSubject containingTrack, kestrum::Project project);

  // Whether an item about this FX may pass a value stream: the FX resolves to it and, with the FX condition, its
  // window has focus. Never throws.
  bool isOwnFxUnderConditions(const kestrum::Fx& item) const;
  // getFx when REAPER still has the FX.
  boost::optional<kestrum::Fx> getAvailableFx() const;
  // Where to apply a value: the FX's kept position, or null while there is no FX, no FX stands at a Selected
  // target's index, or a condition fails. Throws the FX's errors when it resolves again an FX REAPER no longer has.
  const kestrum::FxPosition* fxPositionIfConditionsMet();
  // Where to read the current value: the FX's kept position, or null without an FX REAPER has. Never throws.
  const kestrum::FxPosition* availableFxPosition() const;

 private:
  void resolveFx();
  void forgetRemovedFx(const kestrum::Fx& removedFx);
  void followFxInChain(const kestrum::Track& changedTrack);

  // Derived only (resolveFx), never set from outside.
  Property<boost::optional<kestrum::Fx>> fx;
  // Where `fx` stood when a value was last read or applied; forgotten by resolveFx, and by itself after every event
  // that may move the FX or free its track.
  mutable KeptFxPosition fxPosition;
};

}  // namespace tessaron
