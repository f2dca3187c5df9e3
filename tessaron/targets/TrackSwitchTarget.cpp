/*
 * Turns a continuous control value into an on/off switch of the resolved track and reads the state
 * back as a number or text. The subclass hooks do the actual work on the track; this class decides
 * which track they get and when they run.
 */
#include "tessaron/targets/TrackSwitchTarget.h"

#include <utility>

namespace tessaron {

using kestrum::Track;

TrackSwitchTarget::TrackSwitchTarget(ContainingTrackSubject containingTrack, kestrum::Project project)
    : TrackTarget(std::move(containingTrack), std::move(project)) {}

std::unique_ptr<kestrum::Parameter> TrackSwitchTarget::createParameter() const {
  // Reads the stored track directly instead of calling getTrack, so there is no fallback to the
  // containing track.
  const boost::optional<Track> track = virtualTrack.get().getTrack();
  return track ? createParameterFor(*track) : nullptr;
}

void TrackSwitchTarget::setValue(double value, bool) {
  setContained([this, value] {
    if (const boost::optional<Track> track = getTrackIfConditionsMet()) {
      if (value > 0) {
        switchOn(*track);
      } else {
        switchOff(*track);
      }
      // Runs after switching off as well as on, but not when the switch throws or no track passes
      // the condition.
      afterSwitch(*track);
    }
  });
}

void TrackSwitchTarget::afterSwitch(const Track&) const {}

rx::Observable<bool> TrackSwitchTarget::valueChanged() const { return changesOfResolvedTrack(stateChanged()); }

std::string TrackSwitchTarget::getLabel() const { return getLabelHead() + "\nTrack " + getTrackLabel(); }

std::string TrackSwitchTarget::formatCurrentValue() const {
  const boost::optional<Track> track = getAvailableTrack();
  if (!track) {
    return "";
  }
  return isOn(*track) ? "On" : "Off";
}

std::string TrackSwitchTarget::formatValue(double normalizedValue) const {
  return normalizedValue == 1.0 ? "On" : "Off";
}

double TrackSwitchTarget::getCurrentValue() const {
  const boost::optional<Track> track = getAvailableTrack();
  if (!track) {
    return -1;
  }
  return isOn(*track) ? 1.0 : 0.0;
}

}  // namespace tessaron
