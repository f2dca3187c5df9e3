#pragma once
// One FX in a track's chain, and a chain, as the simulated REAPER keeps them. Plain values: undo snapshots and the
// track chunk round trip copy them. An FX whose plug-in the simulated REAPER cannot load keeps its tag block as it
// was written, so that rewriting the chunk loses nothing.

#include "platform/win32/win32.h"
#include "sim/PluginModel.h"

#include <string>
#include <vector>

namespace sim {

struct SimFx {
  const PluginModel* plugin = nullptr;  // null: a plug-in that cannot be loaded (see tagBlock)
  std::string name;                     // as TrackFX_GetFXName reports it
  GUID guid{};
  bool enabled = true;
  std::vector<float> values;  // normalized, one per parameter
  int presetIndex = -1;       // -1: no preset loaded
  HWND floatingWindow = nullptr;
  bool shownInChain = false;  // selected in the open chain window
  std::vector<std::string> tagBlock;  // only for a plug-in that cannot be loaded: its lines from "<" through ">"

  // A new instance with the plug-in's default values.
  static SimFx create(const PluginModel& plugin, const GUID& guid);
  int parameterCount() const { return static_cast<int>(values.size()); }
  const ParameterModel* parameter(int index) const;
  // The floating window, while it exists.
  HWND liveFloatingWindow() const;
  bool isOpen() const { return liveFloatingWindow() != nullptr || shownInChain; }
  // The same instance: same GUID and same plug-in (a block rewritten with another plug-in replaces the instance).
  bool isSameInstance(const SimFx& other) const;
  int presetCount() const { return plugin ? static_cast<int>(plugin->presets.size()) : 0; }
  // The loaded preset, or null.
  const PresetModel* loadedPreset() const;
  // Loads a preset by index; -1 and -2 (REAPER's factory and default presets) load the plug-in's defaults. False
  // for an index that names no preset.
  bool loadPreset(int index);
};

struct SimFxChain {
  std::vector<SimFx> fx;
  std::string windowRect = "0 144 1082 736";
  int lastSelected = 0;
  int docked = 0;

  bool empty() const { return fx.empty(); }
  int count() const { return static_cast<int>(fx.size()); }
  // The FX at the index, or null.
  SimFx* at(int index);
  // Whether an instance of `before` is gone (removed, or its block now holds another plug-in).
  static bool lostFx(const SimFxChain& before, const SimFxChain& after);
  static bool sameInstancesInOrder(const SimFxChain& a, const SimFxChain& b);
};

}  // namespace sim
