/*
 * Implements the state changes and comparisons of FX instances and chains. An instance points to
 * its plug-in model without owning it, so the model must outlive every copy. Comparisons go by
 * identity rather than by values, so changing a parameter or preset leaves an instance the same.
 */
#include "sim/SimFx.h"

#include <algorithm>
#include <cstring>

namespace sim {

SimFx SimFx::create(const PluginModel& plugin, const GUID& guid) {
  SimFx fx;
  fx.plugin = &plugin;
  fx.name = plugin.fxName;
  fx.guid = guid;
  // Also fixes the parameter count, which is the size of this vector.
  fx.values = plugin.defaultValues();
  return fx;
}

const ParameterModel* SimFx::parameter(int index) const {
  if (!plugin || index < 0 || index >= parameterCount()) return nullptr;
  return &plugin->parameters[static_cast<size_t>(index)];
}

HWND SimFx::liveFloatingWindow() const {
  // The window can be destroyed without the stored handle being cleared, so it is checked on each
  // use.
  return floatingWindow && IsWindow(floatingWindow) ? floatingWindow : nullptr;
}

bool SimFx::isSameInstance(const SimFx& other) const {
  if (std::memcmp(&guid, &other.guid, sizeof guid) != 0 || plugin != other.plugin) return false;
  // Two plug-ins that cannot be loaded are the same when their tag lines are.
  return plugin || (!tagBlock.empty() && !other.tagBlock.empty() && tagBlock.front() == other.tagBlock.front());
}

const PresetModel* SimFx::loadedPreset() const {
  // Without a plug-in presetCount is 0, so the pointer is not followed.
  return presetIndex >= 0 && presetIndex < presetCount() ? &plugin->presets[static_cast<size_t>(presetIndex)] : nullptr;
}

bool SimFx::loadPreset(int index) {
  if (!plugin) return false;
  if (index == -1 || index == -2) {
    values = plugin->defaultValues();
    presetIndex = -1;
    return true;
  }
  if (index < 0 || index >= presetCount()) return false;
  const std::vector<float>& presetValues = plugin->presets[static_cast<size_t>(index)].values;
  // A preset with 3 values for an FX with 5 sets the first three and leaves the last two as they
  // were.
  std::copy_n(presetValues.begin(), std::min(presetValues.size(), values.size()), values.begin());
  presetIndex = index;
  return true;
}

SimFx* SimFxChain::at(int index) {
  return index >= 0 && index < count() ? &fx[static_cast<size_t>(index)] : nullptr;
}

// Order does not matter and added FX do not count: only an old instance with no match anywhere in
// the new chain does.
bool SimFxChain::lostFx(const SimFxChain& before, const SimFxChain& after) {
  for (const SimFx& old : before.fx) {
    bool kept = false;
    for (const SimFx& now : after.fx) kept = kept || now.isSameInstance(old);
    if (!kept) return true;
  }
  return false;
}

bool SimFxChain::sameInstancesInOrder(const SimFxChain& a, const SimFxChain& b) {
  // Giving both end iterators makes chains of different length unequal instead of reading past the
  // shorter one.
  return std::equal(a.fx.begin(), a.fx.end(), b.fx.begin(), b.fx.end(),
                    [](const SimFx& x, const SimFx& y) { return x.isSameInstance(y); });
}

}  // namespace sim
