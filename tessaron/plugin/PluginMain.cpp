#include "tessaron/plugin/PluginMain.h"

#include <algorithm>
#include <mutex>

#include "platform/iplug/RecursiveMutex.h"
#include "tessaron/plugin/Tessaron.h"

namespace tessaron {

namespace {

// Made on first use and kept until the process ends, like the module's other statics.
RecursiveMutex& creationMutex() {
  static RecursiveMutex mutex;
  return mutex;
}

}  // namespace

AEffect* createPluginEffect(audioMasterCallback hostCallback) {
  std::lock_guard<RecursiveMutex> lock(creationMutex());
  auto* plug = new Tessaron(hostCallback);
  // Inside REAPER the one slot holds no state yet; the host still needs a program to show.
  plug->fillUncapturedPresets();
  AEffect& effect = plug->effect();
  effect.numPrograms = std::max(effect.numPrograms, 1);
  return &effect;
}

}  // namespace tessaron
