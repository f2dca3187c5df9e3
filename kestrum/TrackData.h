#pragma once

#include <string>

#include "platform/reaper/reaper.h"

namespace kestrum {

// What the control surface last knew of one track. REAPER's notifications only tell the new state, so each one
// is compared with this picture to tell a change from a re-announcement. Main thread only.
struct TrackData {
  double volume = 0;
  double pan = 0;
  bool selected = false;
  bool mute = false;
  bool solo = false;
  bool recArm = false;
  // REAPER's one-based track number.
  int trackNumber = 0;
  int recMonitoringMode = 0;
  int recordingInput = 0;
  // Without braces.
  std::string guid;

  // The track's state as REAPER reports it now; the track pointer must be valid.
  static TrackData capture(MediaTrack* mediaTrack);
  // REAPER's one-based number of the track (its pointer must be valid).
  static int readTrackNumber(MediaTrack* mediaTrack);
};

}  // namespace kestrum
