#pragma once

#include <memory>
#include <string>

#include "tessaron/targets/TrackSwitchTarget.h"

namespace tessaron {

// Arms and disarms a track for recording. It always uses REAPER's record arm, also on a track whose arm follows its
// selection (auto-arm), and reports the record-arm state. Main thread.
class TrackArmTarget : public TrackSwitchTarget {
 public:
  TrackArmTarget(ContainingTrackSubject containingTrack, kestrum::Project project);

  std::unique_ptr<Target> clone() const override;
  TargetType getType() const override { return TargetType::TrackArm; }

 protected:
  std::string getLabelHead() const override { return "Track arm"; }
  std::unique_ptr<kestrum::Parameter> createParameterFor(const kestrum::Track& track) const override;
  bool isOn(const kestrum::Track& track) const override;
  void switchOn(const kestrum::Track& track) const override;
  void switchOff(const kestrum::Track& track) const override;
  rx::Observable<kestrum::Track> stateChanged() const override;
};

}  // namespace tessaron
