#pragma once
// The plug-ins the simulated REAPER can load: REAPER's stock ReaControlMIDI, ReaSynth and the JS "phaser", and two
// test plug-ins that REAPER does not have ("Stand-in Test FX" with a toggle, a stepped parameter and four presets,
// and its variant without presets). Their texts and numbers are a model made to reproduce what the system's
// examples fix (ReaSynth's volume as 20 * log10(2 * value) dB, ReaControlMIDI's pitch wheel from -8192 to 8191);
// REAPER's plug-ins may format and store differently.

#include "sim/PluginModel.h"

#include <string>
#include <vector>

namespace sim {

const std::vector<PluginModel>& stockPlugins();
// The plug-in a TrackFX_AddByName name denotes: its add name or its full FX name, with or without the type prefix
// ("VST: ", "VSTi: ", "JS: "), or a JS file name; letter case is ignored. Null when there is none.
const PluginModel* findPluginByName(const std::string& name);
// The plug-in a chunk's tag line names (VST by file name or unique id, JS by file name). Null when there is none.
const PluginModel* findPluginByTagLine(const std::string& tagLine);
// Whether the FX name is one TrackFX_AddByName's query form finds for that name.
bool nameDenotes(const std::string& name, const std::string& fxName, const PluginModel* plugin);

}  // namespace sim
