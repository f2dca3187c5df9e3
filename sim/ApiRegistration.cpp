// plugin_register and the audio hook registration.
#include "sim/Api.h"
#include "sim/ApiSupport.h"

#include <algorithm>
#include <string>

namespace sim {

namespace {

// Adds or removes one record and returns whether the list changed. Records are compared by
// address, so removal needs the same pointer that was added, and the record must stay alive while
// it is listed.
bool registerProjectConfig(Host& host, void* record, bool add) {
  auto& configs = host.projectConfigs();
  auto* config = static_cast<project_config_extension_t*>(record);
  auto found = std::find(configs.begin(), configs.end(), config);
  if (add) {
    // Refusing duplicates here is what lets removal erase a single entry and be done.
    if (!config || found != configs.end()) return false;
    configs.push_back(config);
    return true;
  }
  if (found == configs.end()) return false;
  configs.erase(found);
  return true;
}

}  // namespace

int plugin_register(const char* name, void* infostruct) {
  Host& host = apiCall("plugin_register", name, infostruct);
  std::string registration = name ? name : "";
  // A leading '-' asks for removal: "-gaccel" gives add = false and leaves "gaccel" to match
  // below. Testing for empty first keeps an empty name out of the index; it then ends as an
  // unknown registration.
  const bool add = registration.empty() || registration[0] != '-';
  if (!add) registration.erase(0, 1);
  Actions& actions = host.actions();
  bool done = false;
  // This branch returns directly because its result comes from registerCommandName, not from done.
  // A removal or a null infostruct gives 0 without a misuse entry.
  if (registration == "command_id") {
    // Named commands are registered for the session; there is nothing to undo.
    return add && infostruct ? actions.registerCommandName(static_cast<const char*>(infostruct)) : 0;
  } else if (registration == "csurf_inst") {
    auto* surface = static_cast<IReaperControlSurface*>(infostruct);
    done = add ? host.surfaces().add(surface) : host.surfaces().remove(surface);
  } else if (registration == "gaccel") {
    auto* accelerator = static_cast<gaccel_register_t*>(infostruct);
    done = add ? actions.addAccelerator(accelerator) : actions.removeAccelerator(accelerator);
  } else if (registration == "hookcommand") {
    // The hook kinds share addHook and removeHook; the list passed in is what tells them apart.
    done = add ? Actions::addHook(actions.commandHooks, infostruct)
               : Actions::removeHook(actions.commandHooks, infostruct);
  } else if (registration == "toggleaction") {
    done = add ? Actions::addHook(actions.toggleHooks, infostruct)
               : Actions::removeHook(actions.toggleHooks, infostruct);
  } else if (registration == "hookpostcommand") {
    done = add ? Actions::addHook(actions.postCommandHooks, infostruct)
               : Actions::removeHook(actions.postCommandHooks, infostruct);
  } else if (registration == "projectconfig") {
    done = registerProjectConfig(host, infostruct, add);
  } else {
    host.log().misuse("plugin_register", "unknown registration " + registration);
    // Leaving here keeps an unknown name from being logged a second time by the common failure
    // message below.
    return 0;
  }
  if (!done) host.log().misuse("plugin_register", (add ? "cannot register " : "was not registered: ") + registration);
  return done ? 1 : 0;
}

int Audio_RegHardwareHook(bool isAdd, audio_hook_register_t* reg) {
  Host& host = apiCall("Audio_RegHardwareHook", isAdd, reg);
  bool done = isAdd ? host.audio().addHook(reg) : host.audio().removeHook(reg);
  if (!done) host.log().misuse("Audio_RegHardwareHook", isAdd ? "cannot add the hook" : "hook was not registered");
  return done ? 1 : 0;
}

}  // namespace sim
