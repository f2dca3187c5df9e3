/*
 * Reads and changes one send of a source track, addressed either by index alone or by target track
 * with the index as a cache. Name, volume and pan all go through index(), which confirms the index
 * or finds it again before REAPER is asked. A cached index is trusted only while REAPER still
 * reports the same target there, since adding or removing sends can shift the positions.
 */
#include "kestrum/TrackSend.h"

#include <stdexcept>
#include <utility>

#include "kestrum/HostUtilities.h"

namespace kestrum {

TrackSend::TrackSend(Track sourceTrack, boost::optional<Track> targetTrack, boost::optional<int> index)
    : sourceTrack_(std::move(sourceTrack)), targetTrack_(std::move(targetTrack)), index_(index) {}

TrackSend::TrackSend(Track sourceTrack, int index) : TrackSend(std::move(sourceTrack), boost::none, index) {}

Track TrackSend::sourceTrack() const { return sourceTrack_; }

// A target-based send returns its stored track without checking that the send still exists; an
// index-based one validates the index and looks up the present target.
Track TrackSend::targetTrack() const {
  if (isIndexBased()) {
    return targetTrackAt(sourceTrack_, index());
  }
  return *targetTrack_;
}

int TrackSend::index() const {
  loadIfNecessaryOrComplain();
  return *index_;
}

bool TrackSend::isIndexBased() const { return !targetTrack_; }

bool TrackSend::isAvailable() const {
  if (isIndexBased()) {
    return indexIsValid();
  }
  return cachedIndexIsValid() || loadByTargetTrack();
}

// An index alone leaves nothing to search by, so a bad one throws at once. With a target, the
// cached index is tried first and the search runs only if that fails. On return index_ is set,
// which index() relies on when it dereferences it.
void TrackSend::loadIfNecessaryOrComplain() const {
  if (isIndexBased()) {
    if (!indexIsValid()) {
      throw std::logic_error("Index based send not loadable");
    }
    return;
  }
  if (!cachedIndexIsValid() && !loadByTargetTrack()) {
    throw std::logic_error("Target track based send not loadable");
  }
}

std::string TrackSend::name() const {
  const int sendIndex = index();
  MediaTrack* source = sourceTrack_.mediaTrack();
  return formatToString(256, [source, sendIndex](char* buffer, int size) {
    GetTrackSendName(source, sendIndex, buffer, size);
  });
}

Volume TrackSend::volume() const {
  const int sendIndex = index();
  double reaperValue = 0;
  GetTrackSendUIVolPan(sourceTrack_.mediaTrack(), sendIndex, &reaperValue, nullptr);
  return Volume::ofReaperValue(reaperValue);
}

Pan TrackSend::pan() const {
  const int sendIndex = index();
  double reaperValue = 0;
  GetTrackSendUIVolPan(sourceTrack_.mediaTrack(), sendIndex, nullptr, &reaperValue);
  return Pan::ofReaperValue(reaperValue);
}

void TrackSend::setVolume(Volume volume) const {
  const int sendIndex = index();
  CSurf_OnSendVolumeChange(sourceTrack_.mediaTrack(), sendIndex, volume.reaperValue(), false);
}

void TrackSend::setPan(Pan pan) const {
  const int sendIndex = index();
  CSurf_OnSendPanChange(sourceTrack_.mediaTrack(), sendIndex, pan.reaperValue(), false);
}

MediaTrack* TrackSend::targetMediaTrackAt(const Track& sourceTrack, int index) {
  return static_cast<MediaTrack*>(GetSetTrackSendInfo(sourceTrack.mediaTrack(), 0, index, "P_DESTTRACK", nullptr));
}

Track TrackSend::targetTrackAt(const Track& sourceTrack, int index) {
  return Track(targetMediaTrackAt(sourceTrack, index), sourceTrack.project().reaProject());
}

// Needs index_ to be set; cachedIndexIsValid tests that first. Null is handled before a Track is
// built, because Track's constructor expects a non-null pointer.
boost::optional<Track> TrackSend::targetTrackAtCachedIndex() const {
  MediaTrack* target = targetMediaTrackAt(sourceTrack_, *index_);
  if (target == nullptr) {
    return boost::none;
  }
  return Track(target, sourceTrack_.project().reaProject());
}

bool TrackSend::indexIsValid() const {
  // The index may come from saved settings; REAPER must never see a negative one.
  return sourceTrack_.isAvailable() && index_ && *index_ >= 0 && *index_ < sourceTrack_.sendCount();
}

bool TrackSend::indexStillPointsToTargetTrack() const {
  if (!sourceTrack_.isAvailable()) {
    return false;
  }
  const boost::optional<Track> found = targetTrackAtCachedIndex();
  if (found.is_initialized() != targetTrack_.is_initialized()) {
    return false;
  }
  return !found || *found == *targetTrack_;
}

bool TrackSend::cachedIndexIsValid() const { return index_ && indexStillPointsToTargetTrack(); }

// Stores the first match: with targets A, B, B, a search for B gives index 1. When nothing
// matches, index_ keeps its old value.
bool TrackSend::loadByTargetTrack() const {
  if (!targetTrack_ || !sourceTrack_.isAvailable()) {
    return false;
  }
  const int count = sourceTrack_.sendCount();
  ReaProject* project = sourceTrack_.project().reaProject();
  for (int i = 0; i < count; i++) {
    MediaTrack* target = targetMediaTrackAt(sourceTrack_, i);
    if (target != nullptr && Track(target, project) == *targetTrack_) {
      index_ = i;
      return true;
    }
  }
  return false;
}

// Targets take precedence over indices: sends at 1 and 2 to the same target are equal. Indices
// decide only when a target is missing on either side, and without both indices the sends are
// unequal.
bool operator==(const TrackSend& a, const TrackSend& b) {
  if (a.sourceTrack_ != b.sourceTrack_) {
    return false;
  }
  if (a.targetTrack_ && b.targetTrack_) {
    return *a.targetTrack_ == *b.targetTrack_;
  }
  if (a.index_ && b.index_) {
    return *a.index_ == *b.index_;
  }
  return false;
}

}  // namespace kestrum
