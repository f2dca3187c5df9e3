#pragma once
// What a musician sees of the current project in REAPER's own units, read through REAPER's API: the tempo and play
// rate, and per track (master first) its volume in dB, pan, mute, solo, arm and selection, its sends, and per FX
// its enabled state, preset and the formatted value of each parameter. Two snapshots give the changes between
// them. Main thread.

#include "platform/reaper/reaper.h"

#include <string>
#include <vector>

namespace sim {

struct SnapshotItem {
  std::string subject;   // "Tempo", "Track 3 \"Bass\"", "Track 1 \"Keys\" FX 2 \"JS: phaser\""
  std::string property;  // "volume", "Depth (%)"; empty when the subject is the property
  std::string value;     // "-6.02 dB", "25%L", "on"
};

struct SnapshotChange {
  SnapshotItem now;
  std::string before;  // empty when the item is new
};

class ReaperSnapshot {
 public:
  static ReaperSnapshot take();

  // What differs in `later`, in its order.
  std::vector<SnapshotChange> changesIn(const ReaperSnapshot& later) const;

  const std::vector<SnapshotItem>& items() const { return items_; }

 private:
  std::vector<SnapshotItem> items_;
};

// "Track 3 \"Bass\"", "Master".
std::string trackLabel(MediaTrack* track);
// "FX 2 \"JS: phaser\"", "input FX 1 \"VSTi: Tessaron (Zorvantic)\"" for REAPER's FX number.
std::string fxLabel(MediaTrack* track, int fx);

}  // namespace sim
