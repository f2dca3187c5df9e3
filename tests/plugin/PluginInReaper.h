#pragma once
// Plug-in instances hosted by the simulated REAPER as REAPER hosts them: created through the entry point by the
// VST host, each an FX of a track, with a temporary application-data folder holding REAPER's settings folder.
// The instances are closed before the simulated REAPER is reset.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/iplug/ByteChunk.h"
#include "platform/iplug/IPlugVST.h"
#include "platform/vst/vst.h"
#include "sim/Host.h"
#include "sim/VstHost.h"
#include "tessaron/plugin/PluginMain.h"
#include "tessaron/plugin/StateChunk.h"
#include "tessaron/plugin/Tessaron.h"
#include "tests/support/reaper/SimulatedReaper.h"
#include "tests/support/reaper/TemporaryAppData.h"
#include "tests/support/threads/WaitUntil.h"

// A state's text in a chunk as the host hands it over and gets it back: the framework's header, then the text.
inline std::vector<unsigned char> stateChunkOf(const std::string& text) {
  ByteChunk chunk;
  IPlugVST::putStateChunkHeader(chunk);
  tessaron::writeStateTextToChunk(chunk, text);
  return std::vector<unsigned char>(chunk.data(), chunk.data() + chunk.size());
}

// Changes an FX parameter in the simulated REAPER without telling any surface (REAPER's API would announce it): the
// report of it comes from another thread, or never.
inline void setFxParameterSilently(MediaTrack* track, int fx, int parameter, float value) {
  sim::Host::instance().track(track, "setFxParameterSilently")->normalFx.fx.at(static_cast<std::size_t>(fx)).values.at(
      static_cast<std::size_t>(parameter)) = value;
}

// A three-byte MIDI event as a host hands it to the plug-in's MIDI call.
inline VstMidiEvent midiEvent(unsigned char status, unsigned char data1, unsigned char data2) {
  VstMidiEvent event{};
  event.type = kVstMidiType;
  event.byteSize = static_cast<std::int32_t>(sizeof(VstMidiEvent) - 2 * sizeof(std::int32_t));
  event.midiData[0] = static_cast<char>(status);
  event.midiData[1] = static_cast<char>(data1);
  event.midiData[2] = static_cast<char>(data2);
  return event;
}

class PluginInReaper : public SimulatedReaper {
 protected:
  void SetUp() override {
    SimulatedReaper::SetUp();
    appData.emplace(reaper, "tessaron");
  }

  void TearDown() override {
    host.closeAll();
    appData.reset();
    SimulatedReaper::TearDown();
  }

  // The instance behind an effect record.
  static tessaron::Tessaron& plugin(AEffect* effect) {
    return dynamic_cast<tessaron::Tessaron&>(*static_cast<IPlugVST*>(effect->object));
  }

  // What a host does for one block on its audio thread, without the simulated host's bookkeeping (concurrency
  // tests): the block's MIDI events, then the block.
  static void runHostBlock(AEffect* effect, const std::vector<VstMidiEvent>& events, int frameCount = 64) {
    std::vector<std::intptr_t> storage(2 + events.size() + 2, 0);
    auto* list = reinterpret_cast<VstEvents*>(storage.data());
    list->numEvents = static_cast<std::int32_t>(events.size());
    // Through a pointer: the declared array holds two, the storage all of them.
    VstEvent** pointers = list->events;
    for (std::size_t i = 0; i < events.size(); ++i) {
      pointers[i] = reinterpret_cast<VstEvent*>(const_cast<VstMidiEvent*>(&events[i]));
    }
    effect->dispatcher(effect, effProcessEvents, 0, 0, list, 0.0f);
    effect->processReplacing(effect, nullptr, nullptr, frameCount);
  }

  // Main-loop ticks until the instance's saved text has rebuilt the mapping texts a load kept as read (a few each
  // tick): from then on a save off the main thread gives exactly what stateAsText gives.
  void tickUntilSavedTextIsBuilt(AEffect* effect) {
    for (int tick = 0; tick < 10000 && plugin(effect).stateStore().savedTextIsCatchingUp(); ++tick) {
      reaper.runMainLoopCycle();
    }
    ASSERT_FALSE(plugin(effect).stateStore().savedTextIsCatchingUp());
  }

  // Main-loop cycles until the instance has found its own track; whether it has. The instance looks for it in a
  // cycle's run-loop phase, which takes no new item once its time budget (on the real clock) is spent: on a busy
  // machine the look-up may be left to a later cycle, so no count of cycles will do. Learning a track's target
  // needs the track.
  bool tickUntilItFindsItsTrack(AEffect* effect) {
    const auto deadline = std::chrono::steady_clock::now() + tessaron_test::eventDeadline;
    do {
      reaper.runMainLoopCycle();
    } while (!plugin(effect).containingTrack().value() && std::chrono::steady_clock::now() < deadline);
    return static_cast<bool>(plugin(effect).containingTrack().value());
  }

  // Adds an instance to the track's chain and gives its effect record.
  AEffect* addInstance(MediaTrack* track, bool inputChain = false) {
    const int fx = host.addInstance(track, inputChain);
    EXPECT_GE(fx, 0);
    return host.instanceAt(track, fx);
  }

  sim::VstHost host{&tessaron::createPluginEffect};
  std::optional<TemporaryAppData> appData;
};
