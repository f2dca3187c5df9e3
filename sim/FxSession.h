#pragma once
// What REAPER remembers about FX across tracks for the whole session: the last touched FX parameter and the FX
// window that has the focus, both as REAPER reports them (track number 0 = master, n = the n-th track; FX number
// with 0x1000000 added for the input chain).

namespace sim {

struct FxSession {
  bool hasLastTouched = false;
  int lastTouchedTrack = 0;
  int lastTouchedFx = 0;
  int lastTouchedParam = 0;

  int focusKind = 0;  // GetFocusedFX's answer: 0 none, 1 a track's FX, 2 an item's FX
  int focusedTrack = 0;
  int focusedItem = 0;
  int focusedFx = 0;
};

}  // namespace sim
