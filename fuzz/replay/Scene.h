#pragma once
// The simulated REAPER of one input: a fresh project with four tracks, FX in both chains, sends, a MIDI output for
// feedback, and one plug-in instance on the track "Own" whose mappings follow values of the other tracks with
// feedback (a volume, a mute, FX parameters of both chains, an FX's enable, a send's volume, the tempo). The main loop
// runs on a clock that never moves, so a tick's work never depends on how long it takes.
//
// Tracks: "Own" (the instance), "A" (ReaSynth, phaser, Stand-in Test FX; input chain: ReaControlMIDI), "B" (phaser;
// input chain: phaser), "C" (no FX). Sends: A to B, A to C, B to C.
//
// Main thread.

#include <functional>
#include <memory>
#include <vector>

#include "kestrum/HelperControlSurface.h"
#include "platform/reaper/reaper.h"
#include "platform/vst/vst.h"
#include "sim/Driver.h"
#include "sim/VstHost.h"
#include "tessaron/plugin/Tessaron.h"

namespace tessaron::fuzz::replay {

class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  sim::Driver& reaper() { return reaper_; }
  MediaTrack* ownTrack() const { return own_; }
  // The normal tracks of the project now, in order.
  std::vector<MediaTrack*> tracks() const;
  // The normal tracks but the own one, which keeps the instance.
  std::vector<MediaTrack*> otherTracks() const;
  // Every track handle the input has known, live or not, and the master track: what a report may name.
  const std::vector<MediaTrack*>& handles() const { return handles_; }
  void noteHandle(MediaTrack* track);

  // Adds the instance's FX to the own track, which makes the process-wide set-up (the control surface); then loads
  // the mappings and ticks until the instance has found its track. Null `beforeLoad` is fine: it runs once the
  // surface exists and before the mappings load (the checks subscribe there).
  void openInstance(const std::function<void()>& beforeLoad);
  // The user removes the instance's FX: REAPER closes it inside the call, and with the last instance the surface.
  void closeInstance();
  bool instanceIsOpen() const { return effect_ != nullptr; }
  Tessaron& instance();
  // The live control surface, as REAPER calls it. Only while the instance is open.
  IReaperControlSurface& surface() { return *surface_; }
  kestrum::HelperControlSurface& helperSurface() { return *surface_; }
  // The learn action's command.
  int learnAction() const;

 private:
  sim::Driver reaper_;
  std::unique_ptr<sim::VstHost> host_;
  MediaTrack* own_ = nullptr;
  std::vector<MediaTrack*> handles_;
  AEffect* effect_ = nullptr;
  kestrum::HelperControlSurface* surface_ = nullptr;
};

}  // namespace tessaron::fuzz::replay
