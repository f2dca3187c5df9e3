#pragma once

#include <string>

#include <boost/optional.hpp>

#include "kestrum/Project.h"
#include "kestrum/Track.h"
#include "platform/rx/rx.h"
#include "tessaron/model/Property.h"
#include "tessaron/targets/SetFailureReporter.h"
#include "tessaron/targets/Target.h"
#include "tessaron/targets/TargetContext.h"
#include "tessaron/targets/VirtualTrack.h"

namespace tessaron {

// The base of every target that acts on something of a track. It names the track relative to the plug-in instance
// (`virtualTrack`) and resolves it anew on every use, so a Selected target follows the selection and a This target
// follows the instance's track as soon as the instance knows it. It forgets a particular track that REAPER removes
// (the target falls back to This), and it resolves a track read from saved state by GUID, then by name, once the
// instance's track is known (the pending track). The instance hands it REAPER's track removals and its own track's
// changes (see Target).
//
// Main thread. Its reactions run
// inside REAPER's event emission and never let an exception escape.
class TrackTarget : public Target {
 public:
  using ContainingTrackSubject = rx::BehaviorSubject<boost::optional<kestrum::Track>>;

  // The track setting; initial value This.
  Property<VirtualTrack> virtualTrack;
  // The track condition: act only while the track is selected.
  Property<bool> enableOnlyIfTrackIsSelected;

  // This: the containing track (none while unknown). Selected: the project's first selected track, the master track
  // included. Particular: the stored track, or the containing track when none is stored.
  boost::optional<kestrum::Track> resolveTrack(const boost::optional<kestrum::Track>& containingTrack) const;
  // resolveTrack of the current containing track. A particular track is given as stored, even when REAPER no longer
  // has it.
  boost::optional<kestrum::Track> getTrack() const;
  // getTrack, but with the track condition on only a track that is selected; throws the track's errors for a track
  // REAPER no longer has.
  boost::optional<kestrum::Track> getTrackIfConditionsMet() const;
  // This for the containing track, else Particular. Throws std::logic_error "Method called when project not
  // available yet" (changing nothing) while the containing track is unknown.
  void setTrack(const kestrum::Track& track);
  // "<This>", "<Selected>", the track label of a particular track, or the empty text without one.
  std::string getTrackLabel() const;
  // The track settings of the other (its pending track only from another object). Used by every clone.
  void copyFrom(const TrackTarget& other);

  const kestrum::Project& getProject() const { return project; }
  const ContainingTrackSubject& getContainingTrack() const { return containingTrack; }

  // A track read from saved state that cannot be looked up before the instance knows its own track: remembers the
  // GUID and the name and resolves them (by GUID, then by the first track of exactly that non-empty name) in the
  // project as soon as the containing track is known, which may be at once (later: containingTrackChanged). While
  // pending, the texts are what the target saves.
  void resolveTrackLater(const std::string& guid, const std::string& name, const kestrum::Project& project);
  const std::string& getPendingTrackGuid() const { return pendingTrackGuid; }
  const std::string& getPendingTrackName() const { return pendingTrackName; }

  picojson::object toJson() const override;
  void updateFromJson(const picojson::object& json, const kestrum::Project& project) override;
  // The pending track was looked up and not found by its GUID (found by its name, or not at all).
  bool readDependsOnContext() const override { return pendingTrackFoundByContext; }
  rx::Observable<bool> changed() const override;
  // Resolves the pending track once the containing track is known, then announces the change of what "This"
  // resolves to.
  void containingTrackChanged() override;
  // A particular track that REAPER removed turns the target to This.
  void trackRemoved(const kestrum::Track& track) override;
  // A change of the resolved track's selection may change whether the target is available (its track condition):
  // conditionsChanged tells. The instance hands the event to all its targets in one walk, and so the mappings
  // re-evaluate their feedback within that walk.
  void trackSelectionChanged(const kestrum::Track& track) override;
  bool hasTrack() const override;
  // Selects the track exclusively and shows it in the mixer and arrange view.
  void open() override;
  // Whether the track resolves under the track condition and REAPER still has it; false, not an error, otherwise.
  bool isAvailable() const override;
  rx::Observable<bool> conditionsChanged() const override;
  // Same type and the same resolved track (or none on both sides).
  bool equals(const Target& other) const override;

 protected:
  TrackTarget(ContainingTrackSubject containingTrack, kestrum::Project project,
              VirtualTrack initialVirtualTrack = makeThisVirtualTrack());

  // The items of a track event that concern the resolved track (resolved anew for each item), as true; nothing once
  // this target is gone.
  rx::Observable<bool> changesOfResolvedTrack(const rx::Observable<kestrum::Track>& events) const;
  // Whether the track is the one the target resolves to now; false for a track REAPER no longer has.
  bool isResolvedTrack(const kestrum::Track& track) const;
  // The track getCurrentValue and formatCurrentValue read: the resolved track when REAPER still has it.
  boost::optional<kestrum::Track> getAvailableTrack() const;
  // Runs a set of this target; see SetFailureReporter.
  template <class F>
  void setContained(F set) {
    setFailures.run("Setting " + getTargetTypeLabel(getType()), set);
  }

 private:
  void forgetRemovedTrack(const kestrum::Track& removedTrack);
  void resolvePendingTrack();

  std::string pendingTrackGuid;
  std::string pendingTrackName;
  bool pendingTrackFoundByContext = false;
  // Where the pending track is looked up.
  kestrum::Project pendingTrackProject{nullptr};
  ContainingTrackSubject containingTrack;
  kestrum::Project project;
  SetFailureReporter setFailures;
  // Emits when the resolved track's selection changed.
  rx::LazySubject<bool> selectionOfResolvedTrackChanged;
};

}  // namespace tessaron
