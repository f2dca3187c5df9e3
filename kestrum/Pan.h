#pragma once

#include <string>

namespace kestrum {

// A track or send pan: 0 = full left, 0.5 = centre, 1 = full right (REAPER's -1..1 mapped linearly). The texts ask
// REAPER and belong to REAPER's main thread; the numbers work on any thread.
class Pan {
 public:
  explicit Pan(double normalizedValue) : normalizedValue_(normalizedValue) {}

  static Pan ofReaperValue(double reaperValue);
  // REAPER parses its own pan text.
  static Pan ofPanExpression(const std::string& text);

  double normalizedValue() const { return normalizedValue_; }
  double reaperValue() const;
  // REAPER's own pan text.
  std::string toString() const;

 private:
  double normalizedValue_;
};

}  // namespace kestrum
