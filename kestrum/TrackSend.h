#pragma once

#include <string>

#include <boost/optional.hpp>

#include "platform/reaper/reaper.h"
#include "kestrum/Pan.h"
#include "kestrum/Track.h"
#include "kestrum/Volume.h"

namespace kestrum {

// One send of a track to another track (REAPER's send category 0), named either by its target track (it keeps
// finding its send when the source's sends are reordered or removed) or by its index in the source's send
// list. The index is a cache for a target-based send, re-verified against the target on every use.
// Failures are std::logic_error ("Index based send not loadable", "Target track based send not loadable"),
// thrown before REAPER is changed. Main thread only; the cache is not synchronised.
class TrackSend {
 public:
  TrackSend(Track sourceTrack, boost::optional<Track> targetTrack, boost::optional<int> index);
  // Index-based.
  TrackSend(Track sourceTrack, int index);

  Track sourceTrack() const;
  // An index-based send asks REAPER (and may throw); a target-based one returns its stored target.
  Track targetTrack() const;
  int index() const;
  bool isIndexBased() const;

  bool isAvailable() const;
  void loadIfNecessaryOrComplain() const;

  std::string name() const;
  Volume volume() const;
  Pan pan() const;
  void setVolume(Volume volume) const;
  void setPan(Pan pan) const;

  // Null when REAPER reports no receiving track at that index.
  static MediaTrack* targetMediaTrackAt(const Track& sourceTrack, int index);
  static Track targetTrackAt(const Track& sourceTrack, int index);
  boost::optional<Track> targetTrackAtCachedIndex() const;

  bool indexIsValid() const;
  bool indexStillPointsToTargetTrack() const;
  bool cachedIndexIsValid() const;
  bool loadByTargetTrack() const;

  // Same source, then the targets decide when both have one, else the indexes; never asks REAPER.
  friend bool operator==(const TrackSend& a, const TrackSend& b);
  friend bool operator!=(const TrackSend& a, const TrackSend& b) { return !(a == b); }

 private:
  Track sourceTrack_;
  boost::optional<Track> targetTrack_;
  mutable boost::optional<int> index_;
};

}  // namespace kestrum
