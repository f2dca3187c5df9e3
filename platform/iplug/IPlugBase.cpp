/*
 * Holds the state shared by plug-in formats: parameters, preset slots, host classification and the
 * editor object. Parameter and preset counts are fixed at construction. Preset slots are filled by
 * serializing the plug-in's current state, either one at a time under a given name or all
 * remaining ones together. Most overridable operations have defaults here that do nothing, while
 * the default audio block writes silence.
 */
#include "platform/iplug/IPlugBase.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace {

// Reads "<inputs>-<outputs>" as two non-negative counts.
std::pair<int, int> parseChannelIo(const std::string& channelIo) {
  int inputs = -1;
  int outputs = -1;
  char dash = 0;
  char rest = 0;
  // The fourth conversion detects trailing text: "2-2" yields exactly 3 matches, "2-2x" yields 4
  // and "2-" only 2, so the last two are rejected.
  if (std::sscanf(channelIo.c_str(), "%d%c%d%c", &inputs, &dash, &outputs, &rest) != 3 || dash != '-' ||
      inputs < 0 || outputs < 0) {
    throw std::invalid_argument("channel I/O must read <inputs>-<outputs>: " + channelIo);
  }
  return {inputs, outputs};
}

}  // namespace

// Side-chain channels add to the inputs: "2-2" with 2 of them gives 4 inputs and 2 outputs.
// Negative counts become 0. The vectors are never resized afterwards, so pointers from getParam
// and getPreset stay valid as long as this object.
IPlugBase::IPlugBase(const EffectConfig& config)
    : effectConfig(config),
      inputChannels(parseChannelIo(config.channelIo).first + std::max(config.sideChainChannels, 0)),
      outputChannels(parseChannelIo(config.channelIo).second),
      params(static_cast<std::size_t>(std::max(config.paramCount, 0))),
      presets(static_cast<std::size_t>(std::max(config.presetCount, 0))) {}

IParam* IPlugBase::getParam(int index) {
  return index >= 0 && index < paramCount() ? &params[static_cast<std::size_t>(index)] : nullptr;
}

const IPreset* IPlugBase::getPreset(int index) const {
  return index >= 0 && index < presetCount() ? &presets[static_cast<std::size_t>(index)] : nullptr;
}

bool IPlugBase::makePresetFromCurrentState(const std::string& name) {
  std::lock_guard<RecursiveMutex> lock(instanceMutex);
  const auto slot = std::find_if(presets.begin(), presets.end(), [](const IPreset& p) { return !p.isCaptured; });
  if (slot == presets.end()) {
    return false;
  }
  capture(*slot, name);
  return true;
}

void IPlugBase::fillUncapturedPresets() {
  std::lock_guard<RecursiveMutex> lock(instanceMutex);
  for (IPreset& preset : presets) {
    if (!preset.isCaptured) {
      capture(preset, "Empty");
    }
  }
}

// serializeState appends, so old bytes are cleared first. The captured flag is set last: if
// serialization throws, a free slot stays free for a later attempt.
void IPlugBase::capture(IPreset& preset, const std::string& name) {
  preset.chunk.clear();
  serializeState(preset.chunk);
  preset.name = name;
  preset.isCaptured = true;
}

IPlugBase::Host IPlugBase::host() {
  std::lock_guard<RecursiveMutex> lock(instanceMutex);
  // Asked on first use, since hostProductString is pure virtual and cannot be called from this
  // class's constructor. The first answer is kept, even when it is unknown.
  if (!hostIsClassified) {
    std::string product = hostProductString();
    std::transform(product.begin(), product.end(), product.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    classifiedHost = product.find("reaper") != std::string::npos ? Host::reaper : Host::unknown;
    hostIsClassified = true;
  }
  return classifiedHost;
}

void IPlugBase::onParamChange(int) {}

void IPlugBase::reportHostCallFailure(std::exception_ptr failure) noexcept {
  printFailure("Error in a host call", failure);
}

void IPlugBase::printFailure(const char* context, std::exception_ptr failure) noexcept {
  try {
    // Rethrowing is how the stored exception's type and text are reached; the handlers keep it
    // from leaving this noexcept function.
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", context, e.what());
  } catch (...) {
    std::fprintf(stderr, "%s: unknown error\n", context);
  }
}

void IPlugBase::reportRealTimeFailure(RealTimeCall) noexcept {}

void IPlugBase::processMidiMsg(const IMidiMsg&) {}

void IPlugBase::processDoubleReplacing(double**, double** outputs, int frameCount) {
  for (int channel = 0; channel < outputChannels; ++channel) {
    std::fill(outputs[channel], outputs[channel] + frameCount, 0.0);
  }
}

bool IPlugBase::getNamedConfigParam(const char*, void*, int) {
  return false;
}

// The previous object, with its window, is destroyed by the assignment, so onGraphicsAttached
// already sees the new one.
void IPlugBase::attachGraphics(std::unique_ptr<IGraphicsWin> attached) {
  graphics = std::move(attached);
  onGraphicsAttached();
}

bool IPlugBase::selectPreset(int index) {
  if (!getPreset(index)) {
    return false;
  }
  currentPreset = index;
  return true;
}

void IPlugBase::renameCurrentPreset(const std::string& name) {
  // With no preset slots the index is still 0, and this check keeps it from reaching into an empty
  // vector.
  if (currentPreset < presetCount()) {
    presets[static_cast<std::size_t>(currentPreset)].name = name;
  }
}
