/*
 * Ties the on and off of TrackSwitchTarget to a track's mute state, with on meaning muted.
 */
#include "tessaron/targets/TrackMuteTarget.h"

#include <utility>

#include "kestrum/TrackMute.h"
#include "kestrum/Reaper.h"

namespace tessaron {

using kestrum::Track;

TrackMuteTarget::TrackMuteTarget(ContainingTrackSubject containingTrack, kestrum::Project project)
    : TrackSwitchTarget(std::move(containingTrack), std::move(project)) {}

std::unique_ptr<Target> TrackMuteTarget::clone() const {
  auto copy = std::make_unique<TrackMuteTarget>(getContainingTrack(), getProject());
  // Construction passes on only the track subject and the project; the remaining settings have to
  // be copied here.
  copy->copyFrom(*this);
  return copy;
}

std::unique_ptr<kestrum::Parameter> TrackMuteTarget::createParameterFor(const Track& track) const {
  return std::make_unique<kestrum::TrackMute>(track);
}

bool TrackMuteTarget::isOn(const Track& track) const { return track.isMuted(); }

void TrackMuteTarget::switchOn(const Track& track) const { track.mute(); }

void TrackMuteTarget::switchOff(const Track& track) const { track.unmute(); }

// The stream carries tracks, not on/off values, so the state itself has to be read through isOn.
rx::Observable<Track> TrackMuteTarget::stateChanged() const { return kestrum::Reaper::instance().trackMuteChanged(); }

}  // namespace tessaron
