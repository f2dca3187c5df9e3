/*
 * Keeps a running tempo average from a count and the last average alone, without storing samples.
 */
#include "tessaron/model/TempoAverager.h"

namespace tessaron {

TempoAverager::TempoAverager(unsigned int sampleCountTarget) : sampleCountTarget(sampleCountTarget) {}

void TempoAverager::feed(double bpm) {
  if (sampleCount < sampleCountTarget) {
    // Rebuilds the sum from the old mean: after one sample of 100, feeding 110 gives (1 * 100 +
    // 110) / 2 = 105.
    average = (sampleCount * average + bpm) / (sampleCount + 1.0);
  } else {
    average += (2.0 / (sampleCountTarget + 1.0)) * (bpm - average);
  }
  ++sampleCount;
}

double TempoAverager::getValue() const { return sampleCount < sampleCountTarget ? -1.0 : average; }

}  // namespace tessaron
