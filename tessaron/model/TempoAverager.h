#pragma once

namespace tessaron {

// Smooths the tempo measured from MIDI clock ticks: the plain mean of the first N samples, then an exponential moving
// average with the factor 2 / (N + 1). It has no value (-1) until N samples came.
// One writer, no lock: feed and read it on the one thread that handles MIDI clock (REAPER's audio hook).
class TempoAverager {
 public:
  explicit TempoAverager(unsigned int sampleCountTarget);

  void feed(double bpm);
  // The smoothed tempo, or -1 while fewer than N samples came.
  double getValue() const;
  unsigned int getSampleCount() const { return sampleCount; }

 private:
  unsigned int sampleCountTarget;
  unsigned int sampleCount = 0;
  double average = 0;
};

}  // namespace tessaron
