/*
 * Supplies the record-arm operations behind TrackSwitchTarget: reading the state, switching it and
 * reporting changes.
 */
#include "tessaron/targets/TrackArmTarget.h"

#include <utility>

#include "kestrum/TrackArm.h"
#include "kestrum/Reaper.h"

namespace tessaron {

using kestrum::Track;

TrackArmTarget::TrackArmTarget(ContainingTrackSubject containingTrack, kestrum::Project project)
    : TrackSwitchTarget(std::move(containingTrack), std::move(project)) {}

std::unique_ptr<Target> TrackArmTarget::clone() const {
  auto copy = std::make_unique<TrackArmTarget>(getContainingTrack(), getProject());
  // The constructor takes only the track subject and the project, so without this call the clone
  // would lose the settings.
  copy->copyFrom(*this);
  return copy;
}

std::unique_ptr<kestrum::Parameter> TrackArmTarget::createParameterFor(const Track& track) const {
  return std::make_unique<kestrum::TrackArm>(track);
}

// The same false goes to isArmed, arm and disarm, so the state read is the one that was switched.
bool TrackArmTarget::isOn(const Track& track) const { return track.isArmed(false); }

void TrackArmTarget::switchOn(const Track& track) const { track.arm(false); }

void TrackArmTarget::switchOff(const Track& track) const { track.disarm(false); }

rx::Observable<Track> TrackArmTarget::stateChanged() const { return kestrum::Reaper::instance().trackArmChanged(); }

}  // namespace tessaron
