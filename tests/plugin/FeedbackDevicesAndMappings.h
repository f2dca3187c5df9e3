#pragma once
// What the feedback and state-load suites share: the simulated REAPER's MIDI output devices they send feedback to,
// the state element of a CC mapping of the instance's own track, and a fixture whose main loop runs on a clock that
// moves only when a test moves it.

#include <string>

#include "kestrum/HelperControlSurface.h"
#include "platform/rx/rx.h"
#include "tests/plugin/PluginInReaper.h"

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

// Both output devices and a track named "Synth"; new instances' main loops run on `now`.
class FeedbackDevicesInReaper : public PluginInReaper {
 protected:
  void SetUp() override {
    kestrum::HelperControlSurface::useClockForNewInstances([this] { return now; });
    PluginInReaper::SetUp();
    reaper.setMidiOutput(controller, "Controller");
    reaper.setMidiOutput(otherController, "Other controller");
    track = reaper.addTrack("Synth");
  }

  void TearDown() override {
    PluginInReaper::TearDown();
    kestrum::HelperControlSurface::useClockForNewInstances({});
  }

  rx::TimePoint now{};
  MediaTrack* track = nullptr;
};

}  // namespace tessaron_test
