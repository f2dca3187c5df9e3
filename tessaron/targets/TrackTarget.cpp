#include "tessaron/targets/TrackTarget.h"

#include <stdexcept>
#include <utility>

#include "kestrum/Reaper.h"
#include "tessaron/model/JsonAccessors.h"
#include "tessaron/model/OwnChangeScope.h"
#include "tessaron/model/OwnGestureScope.h"
#include "tessaron/targets/Labels.h"

namespace tessaron {

using kestrum::Track;

TrackTarget::TrackTarget(ContainingTrackSubject containingTrack, kestrum::Project project,
                         VirtualTrack initialVirtualTrack)
    : virtualTrack(std::move(initialVirtualTrack)),
      enableOnlyIfTrackIsSelected(false),
      containingTrack(std::move(containingTrack)),
      project(std::move(project)) {
  announceChangesOf(virtualTrack, enableOnlyIfTrackIsSelected);
}

boost::optional<Track> TrackTarget::resolveTrack(const boost::optional<Track>& containing) const {
  const VirtualTrack& track = virtualTrack.get();
  switch (track.getKind()) {
    case VirtualTrackKind::This:
      return containing;
    case VirtualTrackKind::Selected:
      return project.firstSelectedTrack(true);
    case VirtualTrackKind::Particular:
      break;
  }
  const boost::optional<Track> particular = track.getTrack();
  return particular ? particular : containing;
}

boost::optional<Track> TrackTarget::getTrack() const { return resolveTrack(containingTrack.value()); }

boost::optional<Track> TrackTarget::getTrackIfConditionsMet() const {
  boost::optional<Track> track = getTrack();
  if (enableOnlyIfTrackIsSelected.get() && track && !track->isSelected()) {
    return boost::none;
  }
  return track;
}

void TrackTarget::setTrack(const Track& track) {
  const boost::optional<Track> containing = containingTrack.value();
  if (!containing) {
    throw std::logic_error("Method called when project not available yet");
  }
  virtualTrack.set(track == *containing ? makeThisVirtualTrack() : makeParticularVirtualTrack(track));
}

std::string TrackTarget::getTrackLabel() const {
  const VirtualTrack& track = virtualTrack.get();
  switch (track.getKind()) {
    case VirtualTrackKind::This:
      return "<This>";
    case VirtualTrackKind::Selected:
      return "<Selected>";
    case VirtualTrackKind::Particular:
      break;
  }
  const boost::optional<Track> particular = track.getTrack();
  return particular ? trackLabel(*particular) : "";
}

void TrackTarget::copyFrom(const TrackTarget& other) {
  virtualTrack.set(other.virtualTrack.get());
  enableOnlyIfTrackIsSelected.set(other.enableOnlyIfTrackIsSelected.get());
  if (&other != this) {
    pendingTrackGuid = other.pendingTrackGuid;
    pendingTrackName = other.pendingTrackName;
    pendingTrackProject = other.pendingTrackProject;
  }
}

void TrackTarget::resolveTrackLater(const std::string& guid, const std::string& name,
                                    const kestrum::Project& projectToSearch) {
  pendingTrackGuid = guid;
  pendingTrackName = name;
  pendingTrackProject = projectToSearch;
  if (containingTrack.value()) {
    resolvePendingTrack();
  }
}

void TrackTarget::containingTrackChanged() {
  // The first run with a known track clears the pending texts, found or not.
  if (containingTrack.value() && (!pendingTrackGuid.empty() || !pendingTrackName.empty())) {
    resolvePendingTrack();
  }
  announceContextChange();
}

void TrackTarget::trackRemoved(const Track& removedTrack) { forgetRemovedTrack(removedTrack); }

void TrackTarget::resolvePendingTrack() {
  // Runs inside the containing-track emission: a failure here (a closed project) must leave the target as it is.
  const kestrum::Project projectToSearch = pendingTrackProject;
  // Unless the GUID finds it, the track found (or none) is what REAPER's track list gave at this moment.
  pendingTrackFoundByContext = true;
  try {
    boost::optional<Track> found;
    if (!pendingTrackGuid.empty()) {
      const Track byGuid = projectToSearch.trackByGuid(pendingTrackGuid);
      if (byGuid.isAvailable()) {
        found = byGuid;
        pendingTrackFoundByContext = false;
      }
    }
    // An empty name would latch onto any unnamed track, which is not the track that was saved.
    if (!found && !pendingTrackName.empty()) {
      const std::string name = pendingTrackName;
      projectToSearch.tracks()
          .filter([&found, &name](const Track& track) { return !found && track.name() == name; })
          .subscribe([&found](const Track& track) { found = track; }, [](std::exception_ptr) {});
    }
    if (found) {
      virtualTrack.set(makeParticularVirtualTrack(*found));
    }
  } catch (const std::exception&) {
  }
  pendingTrackGuid.clear();
  pendingTrackName.clear();
}

void TrackTarget::forgetRemovedTrack(const Track& removedTrack) {
  const boost::optional<Track> particular = virtualTrack.get().getTrack();
  if (particular && *particular == removedTrack) {
    virtualTrack.set(makeThisVirtualTrack());
  }
}

picojson::object TrackTarget::toJson() const {
  picojson::object json = Target::toJson();
  json["enableOnlyIfTrackIsSelected"] = picojson::value(enableOnlyIfTrackIsSelected.get());
  const VirtualTrack& track = virtualTrack.get();
  const boost::optional<Track> particular = track.getTrack();
  // Saving must not fail: a track REAPER no longer has is written by its GUID alone (isMasterTrack is safe for it,
  // its name is not).
  const bool isAvailableParticular = particular && particular->isAvailable();
  if (!pendingTrackGuid.empty()) {
    json["trackGUID"] = picojson::value(pendingTrackGuid);
  } else if (particular) {
    json["trackGUID"] = picojson::value(particular->isMasterTrack() ? std::string("master") : particular->guid());
  } else if (track.getKind() == VirtualTrackKind::Selected) {
    json["trackGUID"] = picojson::value(std::string("selected"));
  }
  if (!pendingTrackName.empty()) {
    json["trackName"] = picojson::value(pendingTrackName);
  } else if (isAvailableParticular && !particular->isMasterTrack()) {
    json["trackName"] = picojson::value(particular->name());
  }
  return json;
}

void TrackTarget::updateFromJson(const picojson::object& json, const kestrum::Project& projectToSearch) {
  pendingTrackFoundByContext = false;
  if (const boost::optional<bool> flag = getOptionalJsonBool(json, "enableOnlyIfTrackIsSelected")) {
    enableOnlyIfTrackIsSelected.set(*flag);
  }
  const boost::optional<std::string> guid = getOptionalJsonString(json, "trackGUID");
  const boost::optional<std::string> name = getOptionalJsonString(json, "trackName");
  if (!guid && !name) {
    return;
  }
  if (guid && *guid == "master") {
    virtualTrack.set(makeParticularVirtualTrack(projectToSearch.masterTrack()));
    return;
  }
  if (guid && *guid == "selected") {
    virtualTrack.set(makeSelectedVirtualTrack());
    return;
  }
  resolveTrackLater(guid.value_or(""), name.value_or(""), projectToSearch);
}

rx::Observable<bool> TrackTarget::changed() const { return anySettingChanged(); }

bool TrackTarget::hasTrack() const { return true; }

void TrackTarget::open() {
  // REAPER reports the selection back inside the call: the plug-in's own change, not a touch to learn; and a
  // replacement of this target made from there waits until open has shown it. Nor is it the user's last touch, which
  // the learn action reads.
  const OwnChangeScope ownChange;
  const OwnGestureScope ownGesture;
  const boost::optional<Track> track = getTrack();
  if (!track) {
    return;
  }
  track->selectExclusively();
  // REAPER's "show the selected track in mixer and arrange view".
  kestrum::Reaper::instance().mainSection().actionByCommandId(40913).invoke(boost::none);
}

bool TrackTarget::isAvailable() const {
  // Asked from inside stream handlers: a track REAPER no longer has answers "not available", not an error.
  try {
    const boost::optional<Track> track = getTrackIfConditionsMet();
    return track && track->isAvailable();
  } catch (const std::exception&) {
    return false;
  }
}

rx::Observable<bool> TrackTarget::conditionsChanged() const {
  return rx::merge(selectionOfResolvedTrackChanged.observable(), enableOnlyIfTrackIsSelected.changed());
}

void TrackTarget::trackSelectionChanged(const Track& track) {
  if (isResolvedTrack(track)) {
    selectionOfResolvedTrackChanged.onNext(true);
  }
}

bool TrackTarget::equals(const Target& other) const {
  if (!Target::equals(other)) {
    return false;
  }
  const auto* otherTrackTarget = dynamic_cast<const TrackTarget*>(&other);
  return otherTrackTarget != nullptr && getTrack() == otherTrackTarget->getTrack();
}

rx::Observable<bool> TrackTarget::changesOfResolvedTrack(const rx::Observable<Track>& events) const {
  return events
      .filter([this, token = acquireAliveToken()](const Track& changedTrack) {
        return token.isAlive() && isResolvedTrack(changedTrack);
      })
      .map([](const Track&) { return true; });
}

bool TrackTarget::isResolvedTrack(const Track& track) const {
  try {
    const boost::optional<Track> resolved = getTrack();
    return resolved && *resolved == track;
  } catch (const std::exception&) {
    return false;
  }
}

boost::optional<Track> TrackTarget::getAvailableTrack() const {
  try {
    boost::optional<Track> track = getTrack();
    if (track && track->isAvailable()) {
      return track;
    }
  } catch (const std::exception&) {
  }
  return boost::none;
}

}  // namespace tessaron
