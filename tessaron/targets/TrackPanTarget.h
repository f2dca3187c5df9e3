#pragma once

#include <memory>
#include <string>

#include "tessaron/targets/TrackTarget.h"

namespace tessaron {

// Moves the pan of a track: 0 is hard left, 0.5 the centre, 1 hard right. Values are shown and typed in REAPER's
// own pan text. Main thread.
class TrackPanTarget : public TrackTarget {
 public:
  TrackPanTarget(ContainingTrackSubject containingTrack, kestrum::Project project);

  std::unique_ptr<Target> clone() const override;
  // A TrackPan of the stored particular track; none for This and Selected.
  std::unique_ptr<kestrum::Parameter> createParameter() const override;
  TargetType getType() const override { return TargetType::TrackPan; }
  // Sets the resolved track's pan when the track passes its condition; a track that went away changes nothing.
  void setValue(double value, bool relative) override;
  rx::Observable<bool> valueChanged() const override;
  std::string getLabel() const override;
  // REAPER's text of the resolved track's pan; the empty text without an available track.
  std::string formatCurrentValue() const override;
  std::string formatValue(double normalizedValue) const override;
  TargetCharacter getCharacter() const override { return TargetCharacter::Continuous; }
  // -1 without an available track (the track condition does not apply).
  double getCurrentValue() const override;
  bool hasOwnValueFormat() const override { return true; }
  // REAPER's pan text syntax.
  double parseValue(const std::string& text) const override;
  std::string getUnit() const override { return ""; }
  std::string formatValueWithoutUnit(double normalizedValue) const override;
};

}  // namespace tessaron
