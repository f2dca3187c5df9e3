/*
 * Supplies the solo state to TrackSwitchTarget, whose setValue picks switchOn or switchOff and
 * whose reads call isOn. The track passed to these methods is already resolved by the base, so
 * nothing here looks it up.
 */
#include "tessaron/targets/TrackSoloTarget.h"

#include <utility>

#include "kestrum/TrackSolo.h"
#include "kestrum/Reaper.h"

namespace tessaron {

using kestrum::Track;

TrackSoloTarget::TrackSoloTarget(ContainingTrackSubject containingTrack, kestrum::Project project)
    : TrackSwitchTarget(std::move(containingTrack), std::move(project)) {}

std::unique_ptr<Target> TrackSoloTarget::clone() const {
  auto copy = std::make_unique<TrackSoloTarget>(getContainingTrack(), getProject());
  // The track settings are all there is to copy; a setting added to this class would need its own
  // line here.
  copy->copyFrom(*this);
  return copy;
}

std::unique_ptr<kestrum::Parameter> TrackSoloTarget::createParameterFor(const Track& track) const {
  return std::make_unique<kestrum::TrackSolo>(track);
}

bool TrackSoloTarget::isOn(const Track& track) const { return track.isSolo(); }

void TrackSoloTarget::switchOn(const Track& track) const { track.solo(); }

void TrackSoloTarget::switchOff(const Track& track) const { track.unsolo(); }

rx::Observable<Track> TrackSoloTarget::stateChanged() const { return kestrum::Reaper::instance().trackSoloChanged(); }

}  // namespace tessaron
