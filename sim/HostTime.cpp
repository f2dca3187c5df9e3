/*
 * Computes a plug-in's time information from a sample position, taking one tempo and one time
 * signature for the whole project.
 */
#include "sim/HostTime.h"

#include <cmath>

namespace sim {

VstTimeInfo hostTime(const Transport& transport, double samplePos, double sampleRate, double tempo) {
  VstTimeInfo time{};
  time.samplePos = samplePos;
  time.sampleRate = sampleRate;
  time.tempo = tempo;
  // The tempo has been constant since the project's start.
  time.ppqPos = sampleRate > 0 ? samplePos / sampleRate * tempo / 60.0 : 0.0;
  // In 6/8 a bar is 6 * 4 / 8 = 3 quarters, so position 7.5 gives floor(2.5) * 3 = 6 as the bar
  // start.
  const double quartersPerBar = transport.numerator * 4.0 / transport.denominator;
  time.barStartPos = std::floor(time.ppqPos / quartersPerBar) * quartersPerBar;
  time.timeSigNumerator = transport.numerator;
  time.timeSigDenominator = transport.denominator;
  time.cycleStartPos = transport.loopStartPpq;
  time.cycleEndPos = transport.loopEndPpq;
  // The loop bounds are flagged valid even while looping is off.
  time.flags = kVstTempoValid | kVstPpqPosValid | kVstBarsValid | kVstTimeSigValid | kVstCyclePosValid |
               (transport.playing ? kVstTransportPlaying : 0) | (transport.recording ? kVstTransportRecording : 0) |
               (transport.looping ? kVstTransportCycleActive : 0);
  return time;
}

}  // namespace sim
