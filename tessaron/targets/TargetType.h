#pragma once

#include <string>

namespace tessaron {

// What a target controls. The number is stored as the target's JSON "type" and is the position in the editor's
// target-type list, so the numbers must never change.
enum class TargetType {
  Action = 0,
  FxParameter = 1,
  TrackVolume = 2,
  TrackSendVolume = 3,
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

// The number of target types; the numbers 0 up to it (exclusive) name a target, all others name none.
constexpr int targetTypeCount = 14;

// The editor's text for the type ("Action (limited feedback)", "Track FX parameter", ...). Any thread.
std::string getTargetTypeLabel(TargetType type);

}  // namespace tessaron
