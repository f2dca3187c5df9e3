#pragma once

// Plug-ins derived from ReaperVstPlug, hosted by the simulated REAPER's VST host as REAPER hosts them: created
// through an entry point, each an FX of a track's chain (or of a take), asked for their named parameter through
// REAPER's FX functions. A temporary application-data folder holds REAPER's settings folder.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/reaper/reaper.h"
#include "platform/vst/vst.h"
#include "platform/win32/win32.h"
#include "sim/VstHost.h"
#include "tests/support/reaper/SimulatedReaper.h"
#include "tests/support/reaper/TemporaryAppData.h"
#include "zorvantic/InstanceRegistry.h"
#include "zorvantic/ReaperVstPlug.h"

// The product as the plug-in module sets it up: one parameter, one preset, started with REAPER 5.40 as minimum.
class ReaperTestPlug : public zorvantic::ReaperVstPlug {
 public:
  explicit ReaperTestPlug(audioMasterCallback hostCallback) : ReaperVstPlug(1, 1, hostCallback, registry()) {
    startUp("5.40");
  }

  // The module's VST entry point.
  static AEffect* entry(audioMasterCallback hostCallback) { return &(new ReaperTestPlug(hostCallback))->effect(); }

  // The instances of the test module, like the plug-in module's process-wide registry.
  static zorvantic::InstanceRegistry& registry() {
    static zorvantic::InstanceRegistry instances("Tessaron", 0);
    return instances;
  }

  // Runs whenever REAPER asks the instance for a named parameter, so a test can change a chain while a search
  // walks it.
  std::function<void()> whileAsked;

 protected:
  bool serializeState(ByteChunk&) override { return false; }
  int unserializeState(const ByteChunk&, int startPos) override { return startPos; }

  bool getNamedConfigParam(const char* name, void* buffer, int bufferSize) override {
    if (whileAsked) whileAsked();
    return ReaperVstPlug::getNamedConfigParam(name, buffer, bufferSize);
  }
};

class ReaperTestPlugs : public SimulatedReaper {
 protected:
  void SetUp() override {
    SimulatedReaper::SetUp();
    appData.emplace(reaper, "zorvantic");
  }

  void TearDown() override {
    host.closeAll();
    appData.reset();
    SimulatedReaper::TearDown();
  }

  static ReaperTestPlug* plugOf(AEffect* effect) {
    return effect ? static_cast<ReaperTestPlug*>(static_cast<IPlugVST*>(effect->object)) : nullptr;
  }

  // An instance as REAPER creates it, before it puts it into a chain.
  ReaperTestPlug* create() { return plugOf(host.createInstance()); }
  // An instance appended to the track's chain, as the user's "Add FX" makes it.
  ReaperTestPlug* add(MediaTrack* track, bool inputChain = false) {
    return plugOf(host.instanceAt(track, host.addInstance(track, inputChain)));
  }
  // A plug-in of another maker, appended to the track's chain: it answers no named parameter.
  void addForeignFx(MediaTrack* track, bool inputChain = false) {
    ASSERT_GE(reaper.addFx(track, "ReaControlMIDI (Cockos)", inputChain), 0);
  }
  // The host closes the instance through its effect record.
  void destroy(ReaperTestPlug* plug) { host.closeInstance(&plug->effect()); }

  std::string iniPath(const std::string& fileName) const { return appData->iniPath(fileName); }
  void writeIni(const std::string& fileName, const std::string& section, const std::string& key,
                const std::string& value) const {
    ASSERT_TRUE(WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), iniPath(fileName).c_str()));
  }
  std::string readIni(const std::string& fileName, const std::string& section, const std::string& key) const {
    char buffer[256] = {};
    GetPrivateProfileStringA(section.c_str(), key.c_str(), "<none>", buffer, sizeof buffer, iniPath(fileName).c_str());
    return buffer;
  }

  // What REAPER reads as the FX's named parameter; `answer` is the plug-in's raw answer code.
  static std::string askNamedParam(ReaperTestPlug* plug, const char* name, int bufferSize, std::intptr_t& answer) {
    std::vector<char> buffer(static_cast<std::size_t>(bufferSize) + 1, '#');
    AEffect& effect = plug->effect();
    answer = effect.dispatcher(&effect, effVendorSpecific, kReaperNamedConfigParamIndex,
                               reinterpret_cast<std::intptr_t>(name), buffer.data(), static_cast<float>(bufferSize));
    return std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
  }

  zorvantic::InstanceRegistry& registry = ReaperTestPlug::registry();
  sim::VstHost host{&ReaperTestPlug::entry};
  std::optional<TemporaryAppData> appData;
};
