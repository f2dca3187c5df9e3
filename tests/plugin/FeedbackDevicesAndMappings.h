#pragma once
// What the feedback and state-load suites share: the simulated REAPER's MIDI output devices they send feedback to,
// and the state element of a CC mapping of the instance's own track.

#include <string>

namespace tessaron_test {

constexpr int controller = 5;
constexpr int otherController = 6;

constexpr int trackVolume = 2;
constexpr int trackPan = 4;

// A CC mapping (channel 1) of the instance's own track; "target" is the target's type and nothing else.
inline std::string mapping(int ccNumber, int targetType) {
  return R"({"source":{"type":0,"channel":0,"number":)" + std::to_string(ccNumber) + R"(},"target":{"type":)" +
         std::to_string(targetType) + "}}";
}

}  // namespace tessaron_test
