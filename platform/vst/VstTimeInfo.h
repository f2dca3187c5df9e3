#pragma once

#include <cstdint>

// The host's time and transport, answered to audioMasterGetTime. Fields other than samplePos and sampleRate are
// valid only when their bit is set in `flags`.
struct VstTimeInfo {
  double samplePos;       // position of the current block's first frame, in samples
  double sampleRate;
  double nanoSeconds;     // system time (kVstNanosValid)
  double ppqPos;          // musical position in quarter notes (kVstPpqPosValid)
  double tempo;           // beats per minute (kVstTempoValid)
  double barStartPos;     // musical position of the last bar start (kVstBarsValid)
  double cycleStartPos;   // loop start in quarter notes (kVstCyclePosValid)
  double cycleEndPos;     // loop end in quarter notes (kVstCyclePosValid)
  std::int32_t timeSigNumerator;    // (kVstTimeSigValid)
  std::int32_t timeSigDenominator;  // (kVstTimeSigValid)
  std::int32_t smpteOffset;
  std::int32_t smpteFrameRate;
  std::int32_t samplesToNextClock;
  std::int32_t flags;     // VstTimeInfoFlags
};

enum VstTimeInfoFlags : std::int32_t {
  kVstTransportChanged = 1,
  kVstTransportPlaying = 1 << 1,
  kVstTransportCycleActive = 1 << 2,  // looping
  kVstTransportRecording = 1 << 3,
  kVstNanosValid = 1 << 8,
  kVstPpqPosValid = 1 << 9,
  kVstTempoValid = 1 << 10,
  kVstBarsValid = 1 << 11,
  kVstCyclePosValid = 1 << 12,
  kVstTimeSigValid = 1 << 13,
};
