#pragma once

#include <memory>
#include <string>

#include "tessaron/targets/TrackSendTarget.h"

namespace tessaron {

// Moves the volume of one send of a track; values as for the track volume (fader position / 1000, shown and typed in
// dB). Main thread.
class TrackSendVolumeTarget : public TrackSendTarget {
 public:
  TrackSendVolumeTarget(ContainingTrackSubject containingTrack, kestrum::Project project);

  std::unique_ptr<Target> clone() const override;
  // A TrackSendVolume of the resolved send (so also for This and Selected), or none.
  std::unique_ptr<kestrum::Parameter> createParameter() const override;
  TargetType getType() const override { return TargetType::TrackSendVolume; }
  // Sets the send's volume when the track passes its condition and has the send; a send that went away changes
  // nothing.
  void setValue(double value, bool relative) override;
  rx::Observable<bool> valueChanged() const override;
  std::string getLabel() const override;
  // The send's volume in dB; the empty text without the send.
  std::string formatCurrentValue() const override;
  std::string formatValue(double normalizedValue) const override;
  TargetCharacter getCharacter() const override { return TargetCharacter::Continuous; }
  // -1 without a track or without the send (no feedback for a send that is not there).
  double getCurrentValue() const override;
  bool hasOwnValueFormat() const override { return true; }
  // A number of dB; throws std::invalid_argument for a text that does not begin with a number.
  double parseValue(const std::string& text) const override;
  std::string getUnit() const override { return "dB"; }
  std::string formatValueWithoutUnit(double normalizedValue) const override;
};

}  // namespace tessaron
