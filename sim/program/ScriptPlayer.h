#pragma once
// Plays a controller script into the simulated REAPER in simulated time, as REAPER runs: audio blocks of 512
// samples at 48 kHz (about 10.7 ms), each taking the script's messages that fall into its time span (FX-input
// messages to the plug-in instance, device messages to REAPER's MIDI inputs, each at its offset in the block) and
// running once that span is over, and a main-loop cycle every 30 ms. After each step it tells the timeline what
// happened: MIDI the plug-in let through, MIDI sent to REAPER's output devices, changes in REAPER's project (after
// main-loop cycles, where the plug-in changes REAPER) and REAPER's console messages.
//
// Main-loop cycles are paced in real time, because the plug-in's timers on REAPER's main thread (feedback batching,
// 10 ms) follow the real clock: each cycle begins at least 30 ms after the previous one ended, so a timer shorter
// than that which a cycle starts is due by the next cycle, however long the cycle took on a busy machine. (Paced
// from the cycles' beginnings, a cycle that took more than 20 ms before it started the batch left it too little
// time, and the feedback showed a cycle late.) Main thread.

#include "platform/vst/vst.h"
#include "sim/Driver.h"
#include "sim/VstHost.h"
#include "sim/program/ControllerScript.h"
#include "sim/program/ReaperSnapshot.h"
#include "sim/program/Timeline.h"

#include <chrono>
#include <map>
#include <vector>

namespace sim {

class ScriptPlayer {
 public:
  static constexpr double sampleRate = 48000;
  static constexpr int blockLength = 512;
  static constexpr double mainLoopIntervalMs = 30;
  // How long the play goes on after the script's last message, so that feedback and late changes show.
  static constexpr double tailMs = 500;

  // `outputDevices`: the REAPER MIDI outputs whose sent MIDI the timeline shows.
  ScriptPlayer(Driver& reaper, VstHost& host, AEffect* instance, std::vector<int> outputDevices, Timeline& timeline);

  void play(const ControllerScript& script);

 private:
  static double blockStartMs(long long block) { return block * blockLength * 1000.0 / sampleRate; }
  void runBlock(long long block, const ControllerScript& script, size_t& nextEvent);
  void runMainLoopCycle(double timeMs);
  void showMidiOut(double timeMs);
  void showConsole(double timeMs);

  Driver& reaper_;
  VstHost& host_;
  AEffect* instance_;
  std::vector<int> outputDevices_;
  Timeline& timeline_;
  ReaperSnapshot snapshot_;
  size_t pluginOutSeen_ = 0;
  std::map<int, size_t> deviceOutSeen_;
  size_t consoleSeen_ = 0;
  // When the last main-loop cycle ended (real time).
  std::chrono::steady_clock::time_point lastCycleEnd_;
};

}  // namespace sim
