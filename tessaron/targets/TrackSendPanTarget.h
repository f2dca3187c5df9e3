#pragma once

#include <memory>
#include <string>

#include "tessaron/targets/TrackSendTarget.h"

namespace tessaron {

// Moves the pan of one send of a track; values as for the track pan (0.5 is the centre, REAPER's pan text). Main
// thread.
class TrackSendPanTarget : public TrackSendTarget {
 public:
  TrackSendPanTarget(ContainingTrackSubject containingTrack, kestrum::Project project);

  std::unique_ptr<Target> clone() const override;
  // A TrackSendPan of the resolved send (so also for This and Selected), or none.
  std::unique_ptr<kestrum::Parameter> createParameter() const override;
  TargetType getType() const override { return TargetType::TrackSendPan; }
  // Sets the send's pan when the track passes its condition and has the send; a send that went away changes
  // nothing.
  void setValue(double value, bool relative) override;
  rx::Observable<bool> valueChanged() const override;
  std::string getLabel() const override;
  // REAPER's text of the send's pan; the empty text without the send.
  std::string formatCurrentValue() const override;
  std::string formatValue(double normalizedValue) const override;
  TargetCharacter getCharacter() const override { return TargetCharacter::Continuous; }
  // -1 without a track or without the send (no feedback for a send that is not there).
  double getCurrentValue() const override;
  bool hasOwnValueFormat() const override { return true; }
  // REAPER's pan text syntax.
  double parseValue(const std::string& text) const override;
  std::string getUnit() const override { return ""; }
  std::string formatValueWithoutUnit(double normalizedValue) const override;
};

}  // namespace tessaron
