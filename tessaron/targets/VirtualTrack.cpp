/*
 * Builds and compares track names; the factories pair Particular with a track and the other kinds
 * with none, a rule the constructor does not check.
 */
#include "tessaron/targets/VirtualTrack.h"

#include <utility>

namespace tessaron {

VirtualTrack::VirtualTrack(VirtualTrackKind kind, boost::optional<kestrum::Track> track)
    : kind(kind), track(std::move(track)) {}

bool operator==(const VirtualTrack& a, const VirtualTrack& b) {
  if (a.kind != b.kind || a.track.has_value() != b.track.has_value()) {
    return false;
  }
  // Both sides are known to agree on having a track, so testing a covers both dereferences.
  return !a.track || *a.track == *b.track;
}

VirtualTrack makeParticularVirtualTrack(kestrum::Track track) {
  return VirtualTrack(VirtualTrackKind::Particular, std::move(track));
}

VirtualTrack makeThisVirtualTrack() { return VirtualTrack(VirtualTrackKind::This, boost::none); }

VirtualTrack makeSelectedVirtualTrack() { return VirtualTrack(VirtualTrackKind::Selected, boost::none); }

}  // namespace tessaron
