#pragma once
// The time information REAPER fills for a plug-in's time query (audioMasterGetTime): the block's sample position and
// the sample rate, and, each flagged valid, the position in quarter notes, the tempo, the last bar start, the time
// signature and the loop, with the play, record and loop flags. Plain values; any thread.

#include "platform/vst/vst.h"

#include <cstdint>

namespace sim {

struct Transport {
  bool playing = false;
  bool recording = false;
  bool looping = false;
  double loopStartPpq = 0.0;
  double loopEndPpq = 0.0;
  int numerator = 4;  // the project's time signature
  int denominator = 4;
};

VstTimeInfo hostTime(const Transport& transport, double samplePos, double sampleRate, double tempo);

}  // namespace sim
