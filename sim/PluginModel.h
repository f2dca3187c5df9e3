#pragma once
// What the simulated REAPER knows of a plug-in it can load as an FX: its names, its chunk tag line, its parameters
// (names, ranges, step sizes, texts), its presets, and how it keeps its state in the chunk. Parameter values are
// kept normalized (0..1) as 32-bit floats, as plug-ins keep them.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sim {

struct ParameterModel {
  std::string name;
  float defaultValue = 0.0f;  // normalized
  // The range TrackFX_GetParamEx reports; the value in it is min + normalized * (max - min).
  double min = 0.0;
  double max = 1.0;
  // TrackFX_GetParameterStepSizes: false means REAPER reports no step sizes (a continuous parameter).
  bool hasStepSizes = false;
  double step = -1.0;
  double smallStep = -1.0;
  double largeStep = -1.0;
  bool isToggle = false;
  // The plug-in's value as stored in its state: normalized * stateScale (VST) or the value in the range (JS).
  double stateScale = 1.0;
  // The text TrackFX_GetFormattedParamValue gives, and the one TrackFX_FormatParamValueNormalized gives (REAPER's
  // two functions format differently: the second one adds the unit).
  std::function<std::string(double normalized)> formatted;
  std::function<std::string(double normalized)> formattedWithUnit;
};

struct PresetModel {
  std::string name;
  std::vector<float> values;  // normalized, one per parameter
};

enum class PluginKind { Vst, Js };

struct PluginModel {
  PluginKind kind = PluginKind::Vst;
  std::string addName;   // what TrackFX_AddByName knows it by: "ReaSynth (Cockos)", "phaser"
  std::string fxName;    // TrackFX_GetFXName: "VSTi: ReaSynth (Cockos)", "JS: phaser"
  std::string fileName;  // "reasynth.dll", or the JS file name "phaser"
  std::uint32_t uniqueId = 0;  // VST only
  bool isInstrument = false;
  std::vector<ParameterModel> parameters;
  // VST: how many parameters (from the first) the state blob holds; the others keep their defaults.
  int parametersInState = 0;
  std::vector<PresetModel> presets;

  // The first line of the plug-in's tag block in the chunk.
  std::string tagLine() const;
  std::vector<float> defaultValues() const;
  // The state lines of the tag block for these values, and back. Reading is tolerant: state that does not fit the
  // plug-in leaves the values as they are and gives false.
  std::vector<std::string> writeState(const std::vector<float>& values) const;
  bool readState(const std::vector<std::string>& lines, std::vector<float>& values) const;
};

}  // namespace sim
