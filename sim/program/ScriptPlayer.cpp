#include "sim/program/ScriptPlayer.h"

#include <cmath>
#include <thread>
#include <utility>

namespace sim {

namespace {

// REAPER's MIDI input devices time their events in 1/1,024,000 s from the start of the block.
constexpr double deviceOffsetUnitsPerMs = 1024;

}  // namespace

ScriptPlayer::ScriptPlayer(Driver& reaper, VstHost& host, AEffect* instance, std::vector<int> outputDevices,
                           Timeline& timeline)
    : reaper_(reaper),
      host_(host),
      instance_(instance),
      outputDevices_(std::move(outputDevices)),
      timeline_(timeline) {}

void ScriptPlayer::play(const ControllerScript& script) {
  snapshot_ = ReaperSnapshot::take();
  pluginOutSeen_ = host_.midiOutput(instance_).size();
  for (int device : outputDevices_) deviceOutSeen_[device] = reaper_.sentMidi(device).size();
  consoleSeen_ = reaper_.consoleMessages().size();
  lastCycleEnd_ = std::chrono::steady_clock::now();

  const double endMs = script.endMs() + tailMs;
  size_t nextEvent = 0;
  long long block = 0;
  long long cycle = 0;
  while (blockStartMs(block + 1) <= endMs || cycle * mainLoopIntervalMs <= endMs) {
    // REAPER's audio thread and main loop run side by side; here whichever is due first runs first. A block is due
    // once all of its input has arrived: at its end.
    if (blockStartMs(block + 1) <= cycle * mainLoopIntervalMs) {
      runBlock(block++, script, nextEvent);
    } else {
      runMainLoopCycle(cycle++ * mainLoopIntervalMs);
    }
  }
  timeline_.finish();
}

void ScriptPlayer::runBlock(long long block, const ControllerScript& script, size_t& nextEvent) {
  const double startMs = blockStartMs(block);
  const double endMs = blockStartMs(block + 1);
  const std::vector<ScriptEvent>& events = script.events();
  for (; nextEvent < events.size() && events[nextEvent].timeMs < endMs; ++nextEvent) {
    const ScriptEvent& event = events[nextEvent];
    const double intoBlockMs = event.timeMs - startMs;
    timeline_.midiIn(event);
    if (event.port.isFxInput) {
      host_.sendMidi(instance_, event.bytes, static_cast<int>(intoBlockMs * sampleRate / 1000));
    } else {
      const int offset = static_cast<int>(std::lround(intoBlockMs * deviceOffsetUnitsPerMs));
      reaper_.injectMidi(event.port.device, event.bytes, offset);
    }
  }
  host_.runAudioBlock(blockLength);
  // What the block produced is out by the time the block is done.
  showMidiOut(endMs);
  showConsole(endMs);
}

void ScriptPlayer::runMainLoopCycle(double timeMs) {
  std::this_thread::sleep_until(lastCycleEnd_ + std::chrono::duration<double, std::milli>(mainLoopIntervalMs));
  reaper_.runMainLoopCycle();
  lastCycleEnd_ = std::chrono::steady_clock::now();
  ReaperSnapshot now = ReaperSnapshot::take();
  // Nobody reads REAPER's record of API calls here; unread, it would grow with every snapshot.
  reaper_.clearCallLog();
  for (const SnapshotChange& change : snapshot_.changesIn(now)) timeline_.reaperChange(timeMs, change);
  snapshot_ = std::move(now);
  showMidiOut(timeMs);
  showConsole(timeMs);
}

void ScriptPlayer::showMidiOut(double timeMs) {
  const std::vector<std::vector<unsigned char>> passed = host_.midiOutput(instance_);
  for (; pluginOutSeen_ < passed.size(); ++pluginOutSeen_) timeline_.pluginOut(timeMs, passed[pluginOutSeen_]);
  for (int device : outputDevices_) {
    const std::vector<SentMidiMessage> sent = reaper_.sentMidi(device);
    for (size_t& seen = deviceOutSeen_[device]; seen < sent.size(); ++seen) {
      timeline_.deviceOut(timeMs, device, sent[seen].bytes);
    }
  }
}

void ScriptPlayer::showConsole(double timeMs) {
  const std::vector<std::string> messages = reaper_.consoleMessages();
  for (; consoleSeen_ < messages.size(); ++consoleSeen_) timeline_.console(timeMs, messages[consoleSeen_]);
}

}  // namespace sim
