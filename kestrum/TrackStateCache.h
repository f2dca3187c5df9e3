#pragma once

#include <unordered_map>

#include "platform/reaper/reaper.h"
#include "platform/rx/rx.h"
#include "kestrum/FxChainTracking.h"
#include "kestrum/Project.h"
#include "kestrum/Track.h"
#include "kestrum/TrackData.h"

namespace kestrum {

// The control surface's picture of every track of every project it has seen (normal tracks, not the master), and
// the comparison of the current project's tracks with it after REAPER reports a track-list change: tracks that are
// gone are announced on trackRemoved, new ones on trackAdded (their FX captured silently), renumbered ones once on
// tracksReordered. The events go to the subjects given at construction. Main thread only; no locks.
class TrackStateCache {
 public:
  TrackStateCache(FxChainTracking& fxChainTracking, rx::Subject<Track> trackAdded, rx::Subject<Track> trackRemoved,
                  rx::Subject<Project> tracksReordered);

  // The cached state of the track in the current project, or null (master track, another tab's track, a track
  // added since the last track-list change).
  TrackData* findTrackData(MediaTrack* mediaTrack);
  // Forgets, without events, every project REAPER no longer knows.
  void removeClosedProjects();
  // Compares the project's tracks with the cache: removal and addition are always looked for, since tracks may
  // have been both added and removed since the last change; renumbering only when neither found anything.
  void detectTrackSetChanges(const Project& project);

 private:
  using TrackDataByTrack = std::unordered_map<MediaTrack*, TrackData>;

  // Whether any track was removed.
  bool removeInvalidTracks(const Project& project, TrackDataByTrack& cached);
  // Whether any track was added.
  bool addMissingTracks(const Project& project, TrackDataByTrack& cached);
  void detectTrackReordering(const Project& project, TrackDataByTrack& cached);

  FxChainTracking& fxChainTracking_;
  std::unordered_map<ReaProject*, TrackDataByTrack> trackDataByProject_;
  rx::Subject<Track> trackAdded_;
  rx::Subject<Track> trackRemoved_;
  rx::Subject<Project> tracksReordered_;
};

}  // namespace kestrum
