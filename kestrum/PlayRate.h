#pragma once

#include <string>

namespace kestrum {

// The master play rate as a playback speed factor (1.0 = normal speed), not clamped. The normalized forms ask
// REAPER's play-rate slider and belong to REAPER's main thread; the rest works on any thread.
class PlayRate {
 public:
  explicit PlayRate(double playbackSpeedFactor) : playbackSpeedFactor_(playbackSpeedFactor) {}

  static PlayRate ofNormalizedValue(double normalizedValue);

  double playbackSpeedFactor() const { return playbackSpeedFactor_; }
  double normalizedValue() const;
  std::string toStringWithoutUnit() const;
  std::string toString() const;

 private:
  double playbackSpeedFactor_;
};

}  // namespace kestrum
