#pragma once

#include <string>

namespace kestrum {

// A track or send volume as REAPER's fader position divided by 1000 (0 dB is 0.716). The conversions ask REAPER's
// fader curve and belong to REAPER's main thread; construction and normalizedValue work on any thread.
class Volume {
 public:
  explicit Volume(double normalizedValue) : normalizedValue_(normalizedValue) {}

  static Volume ofDb(double db);
  // From REAPER's amplitude factor (1.0 = 0 dB); 0 and below are silence.
  static Volume ofReaperValue(double reaperValue);

  double normalizedValue() const { return normalizedValue_; }
  double db() const;
  double reaperValue() const;
  // "-inf" at REAPER's bottom position (exactly -1000 dB), else the dB with two decimals.
  std::string dbString() const;
  // As dbString with " dB" after it, but "-inf" alone.
  std::string toString() const;

 private:
  double normalizedValue_;
};

}  // namespace kestrum
