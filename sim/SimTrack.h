#pragma once
// One track of a project (a normal track or the master track) with the state REAPER keeps for it. A plain value:
// undo snapshots are copies of it.

#include "platform/reaper/ReaperTypes.h"
#include "sim/SimFx.h"
#include "sim/SimSend.h"

#include <map>
#include <string>
#include <vector>

namespace sim {

struct SimTrack {
  MediaTrack* handle = nullptr;
  bool isMaster = false;
  GUID guid{};
  std::string name;
  double volume = 1.0;  // amplitude factor, 1.0 = 0 dB
  double pan = 0.0;     // -1 .. 1
  bool muted = false;
  int solo = 0;  // 0 off, > 0 a solo mode
  int selected = 0;
  int armed = 0;
  bool autoArm = false;       // record arm follows selection ("AUTO_RECARM 1" in the chunk)
  int inputMonitoring = 1;    // 0 off, 1 on, 2 auto
  int recordingInput = 6112;  // MIDI, all devices, all channels
  int automationMode = 0;     // 0 trim/read off, 1 read, 2 touch, 3 write, 4 latch, 5 latch preview
  std::vector<SimSend> sends;
  std::map<std::string, TrackEnvelope*> envelopes;  // by REAPER's envelope name ("Volume", "Send Pan", ...)
  SimFxChain normalFx;
  SimFxChain inputFx;  // the input (record) chain
  // Track-level chunk lines and blocks that the model does not interpret, kept so that a read-modify-write of the
  // chunk loses nothing.
  std::vector<std::string> otherChunkLines;
};

}  // namespace sim
