#pragma once
// A plug-in module file loaded as REAPER loads one: the shared object is opened and its VST entry point looked up
// ("VSTPluginMain", else "main"). The module stays loaded until the object is destroyed. Main thread.

#include "platform/vst/vst.h"

#include <string>

namespace sim {

class PluginModule {
 public:
  // Throws std::runtime_error naming the file when it cannot be opened or has no entry point.
  explicit PluginModule(const std::string& path);
  ~PluginModule();
  PluginModule(const PluginModule&) = delete;
  PluginModule& operator=(const PluginModule&) = delete;

  VstPluginMainProc entry() const { return entry_; }
  // The module's file name without its folder ("Tessaron.so", "Tessaron.dll").
  std::string fileName() const;

 private:
  std::string path_;
  void* handle_ = nullptr;
  VstPluginMainProc entry_ = nullptr;
};

}  // namespace sim
