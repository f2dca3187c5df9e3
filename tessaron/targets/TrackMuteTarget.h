/*
 * Declares the mute variant of TrackSwitchTarget, which only fills in the base's hooks for one
 * kind of track state.
 */
#pragma once

#include <memory>
#include <string>

#include "tessaron/targets/TrackSwitchTarget.h"

namespace tessaron {

// Mutes and unmutes a track. Main thread.
class TrackMuteTarget : public TrackSwitchTarget {
 public:
  TrackMuteTarget(ContainingTrackSubject containingTrack, kestrum::Project project);

  std::unique_ptr<Target> clone() const override;
  TargetType getType() const override { return TargetType::TrackMute; }

 protected:
  std::string getLabelHead() const override { return "Track mute"; }
  std::unique_ptr<kestrum::Parameter> createParameterFor(const kestrum::Track& track) const override;
  // This and the two switch methods must agree on the meaning of on, here muted, or feedback would
  // show the opposite of what was set.
  bool isOn(const kestrum::Track& track) const override;
  void switchOn(const kestrum::Track& track) const override;
  void switchOff(const kestrum::Track& track) const override;
  rx::Observable<kestrum::Track> stateChanged() const override;
};

}  // namespace tessaron
