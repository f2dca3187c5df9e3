#include "zorvantic/InstanceRegistry.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>

#include "zorvantic/ReaperVstPlug.h"

namespace zorvantic {

namespace {

// Room for any 32-bit ID as decimal text with its sign and terminating zero ("-2147483648").
constexpr int instanceIdTextSize = 12;

// The whole text as a decimal int; none for anything else (an empty, cut or foreign answer).
int parseInstanceId(const char* text) {
  if (*text == '\0') {
    return -1;
  }
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (*end != '\0' || errno != 0 || value < INT_MIN || value > INT_MAX) {
    return -1;
  }
  return static_cast<int>(value);
}

}  // namespace

InstanceRegistry::InstanceRegistry(std::string productName, int instanceIdParamIndex)
    : instanceIdParamIndex_(instanceIdParamIndex),
      productName_(std::move(productName)),
      configParamName_(productName_ + "Instance") {}

int InstanceRegistry::registerInstance(ReaperVstPlug& instance) {
  instances_.insert(&instance);
  return maxInstanceId() + 1;
}

void InstanceRegistry::unregisterInstance(ReaperVstPlug& instance) { instances_.erase(&instance); }

int InstanceRegistry::maxInstanceId() const {
  int maxId = -1;
  for (const ReaperVstPlug* instance : instances_) {
    maxId = std::max(maxId, instance->instanceId());
  }
  return maxId;
}

int InstanceRegistry::readInstanceId(MediaTrack* track, int fxIndex, bool isInputFx) const {
  // The whole ID travels as text: a single byte would let IDs 256 apart answer alike.
  char text[instanceIdTextSize] = {};
  const int queryIndex = isInputFx ? fxIndex + FxLocation::inputChainOffset : fxIndex;
  if (!TrackFX_GetNamedConfigParm(track, queryIndex, configParamName_.c_str(), text, instanceIdTextSize)) {
    return -1;
  }
  text[instanceIdTextSize - 1] = '\0';
  const int id = parseInstanceId(text);
  return id < 0 ? -1 : id;
}

FxLocation InstanceRegistry::findFxInChain(MediaTrack* track, bool isInputFx, int wantedId) const {
  for (int i = 0; i < (isInputFx ? TrackFX_GetRecCount(track) : TrackFX_GetCount(track)); ++i) {
    const int id = readInstanceId(track, i, isInputFx);
    if (id >= 0 && (wantedId == -1 || id == wantedId)) {
      return FxLocation(track, i, isInputFx);
    }
  }
  return FxLocation();
}

FxLocation InstanceRegistry::findFxOnTrack(MediaTrack* track, int wantedId) const {
  if (!track) {
    return FxLocation();
  }
  const FxLocation inNormalChain = findFxInChain(track, false, wantedId);
  return inNormalChain.track() ? inNormalChain : findFxInChain(track, true, wantedId);
}

}  // namespace zorvantic
