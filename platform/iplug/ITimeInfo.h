#pragma once

// The framework's host time record: the host's tempo, position and transport as last read. A fresh record holds the
// values below, which also stay in place for anything the host does not report.
struct ITimeInfo {
  double tempo = 120.0;        // beats per minute
  double samplePos = -1.0;     // position of the block's first frame in samples
  double ppqPos = -1.0;        // musical position in quarter notes
  double lastBar = -1.0;       // musical position of the last bar start
  double cycleStart = -1.0;    // loop start in quarter notes
  double cycleEnd = -1.0;      // loop end in quarter notes
  int numerator = 4;           // time signature
  int denominator = 4;
  bool transportIsRunning = false;
  bool transportLoopEnabled = false;
};
