#pragma once

namespace kestrum {

// What kind of thing a Parameter stands for. The numbers are stored and switched on by the target
// factory, so they must never change (and they deliberately differ from the target types in 0 to 3).
enum class ParameterType : int {
  FxParameter = 0,
  TrackVolume = 1,
  TrackSendVolume = 2,
  Action = 3,
  TrackPan = 4,
  TrackArm = 5,
  TrackSelection = 6,
  TrackMute = 7,
  TrackSolo = 8,
  TrackSendPan = 9,
  MasterTempo = 10,
  MasterPlayrate = 11,
  FxEnable = 12,
  FxPreset = 13,
};

}  // namespace kestrum
