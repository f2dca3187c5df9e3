#include "sim/PluginModule.h"

#include <dlfcn.h>

#include <stdexcept>

namespace sim {

PluginModule::PluginModule(const std::string& path) : path_(path) {
  // Local binding: the module's symbols never replace the host's, nor the other way round.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* error = dlerror();
    throw std::runtime_error("Cannot load the plug-in module " + path + ": " + (error ? error : "unknown error"));
  }
  for (const char* name : {kVstPluginMainName, kVstMainName}) {
    if (void* symbol = dlsym(handle_, name)) {
      entry_ = reinterpret_cast<VstPluginMainProc>(symbol);
      return;
    }
  }
  dlclose(handle_);
  throw std::runtime_error("The plug-in module " + path + " has no VST entry point");
}

PluginModule::~PluginModule() { dlclose(handle_); }

std::string PluginModule::fileName() const { return path_.substr(path_.find_last_of('/') + 1); }

}  // namespace sim
