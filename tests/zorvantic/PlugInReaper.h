#pragma once

// Plug-ins derived from ReaperVstPlug, hosted the way REAPER hosts them: a host callback that answers the product
// string, hands out REAPER's functions by name (the simulated REAPER's, with REAPER's FX-chain functions replaced by
// ones over the FX chains kept here), tells each FX its parent track or take, and records automation. An FX of a chain
// is either one of the test plug-ins, reached through its effect record as REAPER reaches it, or another plug-in.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/reaper/reaper.h"
#include "platform/vst/vst.h"
#include "platform/win32/win32.h"
#include "sim/FunctionTable.h"
#include "sim/TemporaryFolder.h"
#include "tests/support/reaper/SimulatedReaper.h"
#include "zorvantic/InstanceRegistry.h"
#include "zorvantic/ReaperVstPlug.h"

// The product as the plug-in module sets it up: one parameter, one preset, started with REAPER 5.40 as minimum.
class TestPlug : public zorvantic::ReaperVstPlug {
 public:
  TestPlug(audioMasterCallback hostCallback, zorvantic::InstanceRegistry& registry)
      : ReaperVstPlug(1, 1, hostCallback, registry) {
    startUp("5.40");
  }

 protected:
  bool serializeState(ByteChunk&) override { return false; }
  int unserializeState(const ByteChunk&, int startPos) override { return startPos; }
};

// One FX slot: a test plug-in's effect record, or (null) a plug-in of another maker, which answers no named parameter.
struct ChainSlot {
  AEffect* effect;
  GUID guid;
};

struct FxChains {
  std::vector<ChainSlot> normal;
  std::vector<ChainSlot> input;
};

// REAPER's side, one per test.
struct ReaperSide {
  std::string productString = "REAPER";
  std::set<std::string> withheldFunctions;
  std::map<MediaTrack*, FxChains> chains;
  std::set<AEffect*> takeFx;
  std::vector<std::pair<std::int32_t, float>> automations;
  int namedParamQueriesOutOfRange = 0;
  int fxContextQueries = 0;
  // Runs before every FX-count answer, so a test can change a chain while a search walks it.
  std::function<void()> beforeCount;
  std::uint32_t nextGuid = 1;

  ChainSlot slot(AEffect* effect) { return ChainSlot{effect, GUID{nextGuid++, 0, 0, {}}}; }
};

inline ReaperSide*& reaperSide() {
  static ReaperSide* side = nullptr;
  return side;
}

namespace plug_in_reaper {

inline std::vector<ChainSlot>* chainOf(MediaTrack* track, int queryIndex, int& index) {
  auto found = reaperSide()->chains.find(track);
  if (found == reaperSide()->chains.end()) {
    return nullptr;
  }
  const bool input = queryIndex >= zorvantic::FxLocation::inputChainOffset;
  index = input ? queryIndex - zorvantic::FxLocation::inputChainOffset : queryIndex;
  return input ? &found->second.input : &found->second.normal;
}

inline const ChainSlot* slotAt(MediaTrack* track, int queryIndex) {
  int index = 0;
  const std::vector<ChainSlot>* chain = chainOf(track, queryIndex, index);
  if (!chain || index < 0 || index >= static_cast<int>(chain->size())) {
    return nullptr;
  }
  return &(*chain)[static_cast<std::size_t>(index)];
}

inline int fxCount(MediaTrack* track) {
  if (reaperSide()->beforeCount) reaperSide()->beforeCount();
  auto found = reaperSide()->chains.find(track);
  return found == reaperSide()->chains.end() ? 0 : static_cast<int>(found->second.normal.size());
}

inline int recFxCount(MediaTrack* track) {
  if (reaperSide()->beforeCount) reaperSide()->beforeCount();
  auto found = reaperSide()->chains.find(track);
  return found == reaperSide()->chains.end() ? 0 : static_cast<int>(found->second.input.size());
}

inline GUID* fxGuid(MediaTrack* track, int fx) {
  const ChainSlot* slot = slotAt(track, fx);
  return slot ? const_cast<GUID*>(&slot->guid) : nullptr;
}

// As REAPER asks an FX: the plug-in's vendor-specific call with the name, the buffer and its size.
inline bool namedConfigParm(MediaTrack* track, int fx, const char* name, char* buffer, int size) {
  const ChainSlot* slot = slotAt(track, fx);
  if (!slot) {
    ++reaperSide()->namedParamQueriesOutOfRange;
    return false;
  }
  if (!slot->effect) {
    return false;
  }
  return slot->effect->dispatcher(slot->effect, effVendorSpecific, kReaperNamedConfigParamIndex,
                                  reinterpret_cast<std::intptr_t>(name), buffer,
                                  static_cast<float>(size)) == kReaperNamedConfigParamAnswered;
}

inline void* function(const char* name) {
  if (reaperSide()->withheldFunctions.count(name)) return nullptr;
  const std::string n = name;
  if (n == "TrackFX_GetCount") return reinterpret_cast<void*>(&fxCount);
  if (n == "TrackFX_GetRecCount") return reinterpret_cast<void*>(&recFxCount);
  if (n == "TrackFX_GetFXGUID") return reinterpret_cast<void*>(&fxGuid);
  if (n == "TrackFX_GetNamedConfigParm") return reinterpret_cast<void*>(&namedConfigParm);
  return sim::getFunction(name);
}

inline std::intptr_t fxContext(AEffect* effect, std::intptr_t which) {
  ++reaperSide()->fxContextQueries;
  static int take;  // any non-null handle will do: the plug-in only tests it
  if (which == kReaperFxContextParentTake) {
    return reaperSide()->takeFx.count(effect) ? reinterpret_cast<std::intptr_t>(&take) : 0;
  }
  for (auto& [track, chains] : reaperSide()->chains) {
    for (const std::vector<ChainSlot>* chain : {&chains.normal, &chains.input}) {
      for (const ChainSlot& slot : *chain) {
        if (slot.effect == effect) return reinterpret_cast<std::intptr_t>(track);
      }
    }
  }
  return 0;
}

inline std::intptr_t hostCallback(AEffect* effect, std::int32_t opcode, std::int32_t index, std::intptr_t value,
                                  void* ptr, float opt) {
  ReaperSide* side = reaperSide();
  if (!side) return 0;
  switch (opcode) {
    case audioMasterAutomate:
      side->automations.emplace_back(index, opt);
      return 0;
    case audioMasterGetProductString:
      std::strncpy(static_cast<char*>(ptr), side->productString.c_str(), kVstTextBufferSize - 1);
      return 1;
    case kReaperHostOpcode:
      if (index == kReaperGetApiFunction) return reinterpret_cast<std::intptr_t>(function(static_cast<char*>(ptr)));
      if (index == kReaperGetFxContext) return fxContext(effect, value);
      return 0;
    default:
      return 0;
  }
}

}  // namespace plug_in_reaper

// A simulated REAPER with this test's REAPER side, a registry like the module's, and a temporary application-data
// folder holding REAPER's settings folder.
class PlugInReaper : public SimulatedReaper {
 protected:
  void SetUp() override {
    SimulatedReaper::SetUp();
    reaperSide() = &side;
    appData = sim::makeTemporaryFolder("zorvantic");
    std::filesystem::create_directories(appData / "REAPER");
    reaper.setAppDataFolder(appData.string());
  }

  void TearDown() override {
    for (TestPlug* plug : plugs) {
      close(plug);
    }
    plugs.clear();
    reaperSide() = nullptr;
    std::error_code ignored;
    std::filesystem::remove_all(appData, ignored);
    SimulatedReaper::TearDown();
  }

  // Creates an instance as the VST entry point does; it lives until destroy or the end of the test.
  TestPlug* create() {
    plugs.push_back(new TestPlug(&plug_in_reaper::hostCallback, registry));
    return plugs.back();
  }

  // The host closes the instance through its effect record.
  void destroy(TestPlug* plug) {
    plugs.erase(std::find(plugs.begin(), plugs.end(), plug));
    close(plug);
  }

  std::string iniPath(const std::string& fileName) const { return (appData / "REAPER" / fileName).string(); }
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
  static std::string askNamedParam(TestPlug* plug, const char* name, int bufferSize, std::intptr_t& answer) {
    std::vector<char> buffer(static_cast<std::size_t>(bufferSize) + 1, '#');
    AEffect& effect = plug->effect();
    answer = effect.dispatcher(&effect, effVendorSpecific, kReaperNamedConfigParamIndex,
                               reinterpret_cast<std::intptr_t>(name), buffer.data(), static_cast<float>(bufferSize));
    return std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
  }

  ReaperSide side;
  zorvantic::InstanceRegistry registry{"Tessaron", 0};
  std::filesystem::path appData;
  std::vector<TestPlug*> plugs;

 private:
  static void close(TestPlug* plug) {
    AEffect& effect = plug->effect();
    effect.dispatcher(&effect, effClose, 0, 0, nullptr, 0.0f);
  }
};
