/*
 * Supplies the track-selection state to the on/off logic of TrackSwitchTarget. A set arrives at
 * the base's setValue, which resolves the track, calls switchOn or switchOff here and then
 * afterSwitch. Reads go through isOn, and stateChanged feeds the base's valueChanged. The one
 * setting added, selectExclusively, is read at each switch-on, so a change to it applies from the
 * next set.
 */
#include "tessaron/targets/TrackSelectionTarget.h"

#include <utility>

#include "kestrum/Reaper.h"
#include "kestrum/TrackSelection.h"
#include "tessaron/model/JsonAccessors.h"

namespace tessaron {

using kestrum::Track;

TrackSelectionTarget::TrackSelectionTarget(ContainingTrackSubject containingTrack, kestrum::Project project)
    : TrackSwitchTarget(std::move(containingTrack), std::move(project)), selectExclusively(false) {
  announceChangesOf(selectExclusively);
}

std::unique_ptr<Target> TrackSelectionTarget::clone() const {
  auto copy = std::make_unique<TrackSelectionTarget>(getContainingTrack(), getProject());
  copy->copyFrom(*this);
  // The inherited copyFrom covers the track settings only; without this line a clone would keep
  // false, the constructor's value.
  copy->selectExclusively.set(selectExclusively.get());
  return copy;
}

picojson::object TrackSelectionTarget::toJson() const {
  picojson::object json = TrackSwitchTarget::toJson();
  json["selectExclusively"] = picojson::value(selectExclusively.get());
  return json;
}

void TrackSelectionTarget::updateFromJson(const picojson::object& json, const kestrum::Project& project) {
  TrackSwitchTarget::updateFromJson(json, project);
  if (const boost::optional<bool> exclusively = getOptionalJsonBool(json, "selectExclusively")) {
    selectExclusively.set(*exclusively);
  }
}

std::unique_ptr<kestrum::Parameter> TrackSelectionTarget::createParameterFor(const Track& track) const {
  return std::make_unique<kestrum::TrackSelection>(track);
}

bool TrackSelectionTarget::isOn(const Track& track) const { return track.isSelected(); }

void TrackSelectionTarget::switchOn(const Track& track) const {
  if (selectExclusively.get()) {
    track.selectExclusively();
  } else {
    track.select();
  }
}

// Deselects this one track whatever selectExclusively says; tracks that an earlier exclusive
// switch-on deselected are not selected again.
void TrackSelectionTarget::switchOff(const Track& track) const { track.unselect(); }

void TrackSelectionTarget::afterSwitch(const Track& track) const { track.scrollMixer(); }

rx::Observable<Track> TrackSelectionTarget::stateChanged() const {
  return kestrum::Reaper::instance().trackSelectedChanged();
}

}  // namespace tessaron
