#pragma once

#include <boost/optional.hpp>

#include "kestrum/Track.h"

namespace tessaron {

// How a target names its track, relative to the plug-in instance. The numbers are part of no saved form but keep
// the order the editor lists them in.
enum class VirtualTrackKind {
  Particular = 0,  // one given track (the master track included)
  This = 1,        // the track that holds the instance's own FX
  Selected = 2,    // the first selected track of the project, the master track included
};

// A track named relative to the plug-in instance: a kind, and for Particular the track itself. A plain copyable
// value; the track is resolved by the target that holds it (TrackTarget). Main thread, like the Track it holds.
class VirtualTrack {
 public:
  VirtualTrack(VirtualTrackKind kind, boost::optional<kestrum::Track> track);

  VirtualTrackKind getKind() const { return kind; }
  boost::optional<kestrum::Track> getTrack() const { return track; }

  // Equal kinds, and either no track on both sides or equal tracks.
  friend bool operator==(const VirtualTrack& a, const VirtualTrack& b);
  friend bool operator!=(const VirtualTrack& a, const VirtualTrack& b) { return !(a == b); }

 private:
  VirtualTrackKind kind;
  boost::optional<kestrum::Track> track;
};

VirtualTrack makeParticularVirtualTrack(kestrum::Track track);
VirtualTrack makeThisVirtualTrack();
VirtualTrack makeSelectedVirtualTrack();

}  // namespace tessaron
