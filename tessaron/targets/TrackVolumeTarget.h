#pragma once

#include <memory>
#include <string>

#include "tessaron/targets/TrackTarget.h"

namespace tessaron {

// Moves the volume fader of a track. The normalised value is REAPER's fader position / 1000; values are shown and
// typed in dB. Main thread.
class TrackVolumeTarget : public TrackTarget {
 public:
  TrackVolumeTarget(ContainingTrackSubject containingTrack, kestrum::Project project);

  std::unique_ptr<Target> clone() const override;
  // A TrackVolume of the stored particular track; none for This and Selected.
  std::unique_ptr<kestrum::Parameter> createParameter() const override;
  TargetType getType() const override { return TargetType::TrackVolume; }
  // Sets the resolved track's volume when the track passes its condition; a track that went away changes nothing.
  void setValue(double value, bool relative) override;
  rx::Observable<bool> valueChanged() const override;
  std::string getLabel() const override;
  // The resolved track's volume in dB; the empty text without an available track.
  std::string formatCurrentValue() const override;
  std::string formatValue(double normalizedValue) const override;
  TargetCharacter getCharacter() const override { return TargetCharacter::Continuous; }
  // -1 without an available track (the track condition does not apply).
  double getCurrentValue() const override;
  bool hasOwnValueFormat() const override { return true; }
  // A number of dB; throws std::invalid_argument for a text that does not begin with a number.
  double parseValue(const std::string& text) const override;
  std::string getUnit() const override { return "dB"; }
  std::string formatValueWithoutUnit(double normalizedValue) const override;
};

}  // namespace tessaron
