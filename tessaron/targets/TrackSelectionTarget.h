#pragma once

#include <memory>
#include <string>

#include "tessaron/targets/TrackSwitchTarget.h"

namespace tessaron {

// Selects and deselects a track, and scrolls REAPER's mixer to it after every set. Main thread.
class TrackSelectionTarget : public TrackSwitchTarget {
 public:
  TrackSelectionTarget(ContainingTrackSubject containingTrack, kestrum::Project project);

  // Whether selecting deselects every other track; false in a new target. Not part of equality.
  Property<bool> selectExclusively;

  std::unique_ptr<Target> clone() const override;
  TargetType getType() const override { return TargetType::TrackSelection; }
  // The track keys, then "selectExclusively" (always written; an absent key keeps the setting).
  picojson::object toJson() const override;
  void updateFromJson(const picojson::object& json, const kestrum::Project& project) override;

 protected:
  std::string getLabelHead() const override { return "Track selection"; }
  std::unique_ptr<kestrum::Parameter> createParameterFor(const kestrum::Track& track) const override;
  bool isOn(const kestrum::Track& track) const override;
  void switchOn(const kestrum::Track& track) const override;
  void switchOff(const kestrum::Track& track) const override;
  // Scrolls the mixer so that the track is the leftmost one shown.
  void afterSwitch(const kestrum::Track& track) const override;
  rx::Observable<kestrum::Track> stateChanged() const override;
};

}  // namespace tessaron
