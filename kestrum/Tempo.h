#pragma once

#include <string>

namespace kestrum {

// The master tempo in beats per minute, always within REAPER's 1..960. A plain value: any thread.
class Tempo {
 public:
  explicit Tempo(double bpm);

  static Tempo ofNormalizedValue(double normalizedValue);

  double bpm() const { return bpm_; }
  double normalizedValue() const;
  std::string toStringWithoutUnit() const;
  std::string toString() const;

 private:
  double bpm_;
};

}  // namespace kestrum
