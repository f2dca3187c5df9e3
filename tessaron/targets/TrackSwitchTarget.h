#pragma once

#include <memory>
#include <string>

#include "kestrum/Track.h"
#include "tessaron/targets/TrackTarget.h"

namespace tessaron {

// What the track targets that switch one on/off state of a track (arm, selection, mute, solo) share: a value above 0
// switches on, any other value (NaN included) off; the state reads back as 1 or 0; values are shown as "On" (exactly
// 1) and "Off". The concrete classes say which state. Main thread.
class TrackSwitchTarget : public TrackTarget {
 public:
  // The class's parameter for the stored particular track; none for This and Selected.
  std::unique_ptr<kestrum::Parameter> createParameter() const override;
  // Switches the resolved track when it passes its condition; a track that went away changes nothing.
  void setValue(double value, bool relative) override;
  rx::Observable<bool> valueChanged() const override;
  // The class's first line, "\nTrack " and the track label.
  std::string getLabel() const override;
  // "On" or "Off" of the state; the empty text without an available track.
  std::string formatCurrentValue() const override;
  std::string formatValue(double normalizedValue) const override;
  TargetCharacter getCharacter() const override { return TargetCharacter::Switch; }
  // 1 or 0; -1 without an available track.
  double getCurrentValue() const override;

 protected:
  TrackSwitchTarget(ContainingTrackSubject containingTrack, kestrum::Project project);

  virtual std::string getLabelHead() const = 0;
  virtual std::unique_ptr<kestrum::Parameter> createParameterFor(const kestrum::Track& track) const = 0;
  virtual bool isOn(const kestrum::Track& track) const = 0;
  virtual void switchOn(const kestrum::Track& track) const = 0;
  virtual void switchOff(const kestrum::Track& track) const = 0;
  // Runs after every switch of the track; nothing by default.
  virtual void afterSwitch(const kestrum::Track& track) const;
  // REAPER's reports of the state's changes.
  virtual rx::Observable<kestrum::Track> stateChanged() const = 0;
};

}  // namespace tessaron
