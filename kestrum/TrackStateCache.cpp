/*
 * Compares the cached tracks of a project with those REAPER has now and publishes the differences
 * as events. The cache is one map per project, from track pointer to last known data. A comparison
 * drops dead pointers first, then adds unknown tracks, and looks at track numbers when both passes
 * found nothing. Subscribers run inside these passes, so the order of cache update and event
 * decides what they can look up.
 */
#include "kestrum/TrackStateCache.h"

#include <string>
#include <utility>
#include <vector>

#include "kestrum/Reaper.h"

namespace kestrum {

namespace {

// Compares the pointer with the project's live tracks, so it may be asked about a track that has
// been deleted.
bool isLiveTrackOf(const Project& project, MediaTrack* mediaTrack) {
  return ValidatePtr2(project.reaProject(), mediaTrack, "MediaTrack*");
}

}  // namespace

TrackStateCache::TrackStateCache(FxChainTracking& fxChainTracking, rx::Subject<Track> trackAdded,
                                 rx::Subject<Track> trackRemoved, rx::Subject<Project> tracksReordered)
    : fxChainTracking_(fxChainTracking),
      trackAdded_(std::move(trackAdded)),
      trackRemoved_(std::move(trackRemoved)),
      tracksReordered_(std::move(tracksReordered)) {}

// The map operator creates an empty entry for a project not seen before. The returned pointer
// lasts until the track's entry is erased.
TrackData* TrackStateCache::findTrackData(MediaTrack* mediaTrack) {
  TrackDataByTrack& cached = trackDataByProject_[Reaper::instance().currentProject().reaProject()];
  const auto found = cached.find(mediaTrack);
  return found == cached.end() ? nullptr : &found->second;
}

void TrackStateCache::removeClosedProjects() {
  for (auto project = trackDataByProject_.begin(); project != trackDataByProject_.end();) {
    if (ValidatePtr2(nullptr, project->first, "ReaProject*")) {
      ++project;
    } else {
      // erase returns the next entry; advancing the erased iterator would be undefined.
      project = trackDataByProject_.erase(project);
    }
  }
}

void TrackStateCache::detectTrackSetChanges(const Project& project) {
  TrackDataByTrack& cached = trackDataByProject_[project.reaProject()];
  const bool removed = removeInvalidTracks(project, cached);
  const bool added = addMissingTracks(project, cached);
  if (!removed && !added) {
    detectTrackReordering(project, cached);
  }
}

bool TrackStateCache::removeInvalidTracks(const Project& project, TrackDataByTrack& cached) {
  // Collected first: subscribers of trackRemoved run inside the loop below and may look into the cache.
  std::vector<MediaTrack*> invalid;
  for (const auto& entry : cached) {
    if (!isLiveTrackOf(project, entry.first)) {
      invalid.push_back(entry.first);
    }
  }
  for (MediaTrack* mediaTrack : invalid) {
    fxChainTracking_.forgetTrack(mediaTrack);
    // The track is gone from REAPER, so its cached GUID has to identify it in the event. The entry
    // is erased after the event, which lets subscribers still find the old data.
    const std::string guid = cached.at(mediaTrack).guid;
    trackRemoved_.onNext(project.trackByGuid(guid));
    cached.erase(mediaTrack);
  }
  return !invalid.empty();
}

bool TrackStateCache::addMissingTracks(const Project& project, TrackDataByTrack& cached) {
  std::vector<Track> tracks;
  project.tracks().subscribe([&tracks](const Track& track) { tracks.push_back(track); });
  bool added = false;
  for (const Track& track : tracks) {
    MediaTrack* mediaTrack = track.mediaTrack();
    if (cached.count(mediaTrack) != 0) {
      continue;
    }
    // Cached before the event, so that a subscriber looking up the new track finds it.
    cached.emplace(mediaTrack, TrackData::capture(mediaTrack));
    added = true;
    trackAdded_.onNext(track);
    fxChainTracking_.detectFxChangesOnTrack(track, false, true, true);
  }
  return added;
}

void TrackStateCache::detectTrackReordering(const Project& project, TrackDataByTrack& cached) {
  bool reordered = false;
  for (auto& entry : cached) {
    if (!isLiveTrackOf(project, entry.first)) {
      continue;
    }
    const int trackNumber = TrackData::readTrackNumber(entry.first);
    if (trackNumber != entry.second.trackNumber) {
      entry.second.trackNumber = trackNumber;
      reordered = true;
    }
  }
  if (reordered) {
    tracksReordered_.onNext(project);
  }
}

}  // namespace kestrum
