/*
 * Keeps one module per exact path string in a process-wide map.
 */
#include "sim/LoadedModules.h"

#include <map>
#include <memory>

namespace sim {

PluginModule& loadedModule(const std::string& path) {
  static std::map<std::string, std::unique_ptr<PluginModule>> modules;
  // If loading throws, the entry stays null and the next call tries again.
  std::unique_ptr<PluginModule>& module = modules[path];
  if (!module) module = std::make_unique<PluginModule>(path);
  return *module;
}

}  // namespace sim
