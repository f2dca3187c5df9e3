#pragma once
// A send from one track to another track of the same project (category 0), as REAPER keeps it on the source.

class MediaTrack;

namespace sim {

struct SimSend {
  MediaTrack* destination = nullptr;
  double volume = 1.0;  // amplitude factor, 1.0 = 0 dB
  double pan = 0.0;     // -1 .. 1
};

}  // namespace sim
