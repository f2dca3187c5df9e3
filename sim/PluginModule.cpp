/*
 * Opens a shared library through the platform's loader and keeps its VST entry point for the
 * object's lifetime. The helpers give both loaders the same signatures, so the class has no
 * platform branches. The constructor either ends with handle and entry point set or throws, which
 * is why the destructor can release the handle without a check.
 */
#include "sim/PluginModule.h"

#ifdef _WIN32
#include "platform/win32/win32.h"
#else
#include <dlfcn.h>
#endif

#include <stdexcept>
#include <string>

namespace sim {

namespace {

// The system's module loader: LoadLibrary on Windows, the dynamic linker elsewhere (with local binding, so that
// the module's symbols never replace the host's, nor the other way round).
#ifdef _WIN32
void* openModule(const std::string& path) { return LoadLibraryA(path.c_str()); }
void* symbolOf(void* module, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}
void closeModule(void* module) { FreeLibrary(static_cast<HMODULE>(module)); }
std::string lastError() { return "Windows error " + std::to_string(GetLastError()); }
#else
void* openModule(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }
void* symbolOf(void* module, const char* name) { return dlsym(module, name); }
void closeModule(void* module) { dlclose(module); }
std::string lastError() {
  const char* error = dlerror();
  return error ? error : "unknown error";
}
#endif

}  // namespace

PluginModule::PluginModule(const std::string& path) : path_(path) {
  handle_ = openModule(path);
  if (!handle_) throw std::runtime_error("Cannot load the plug-in module " + path + ": " + lastError());
  // The first name found wins, so a module exporting both is entered through kVstPluginMainName.
  for (const char* name : {kVstPluginMainName, kVstMainName}) {
    if (void* symbol = symbolOf(handle_, name)) {
      entry_ = reinterpret_cast<VstPluginMainProc>(symbol);
      return;
    }
  }
  // A constructor that throws gets no destructor call, so the handle must be released here.
  closeModule(handle_);
  throw std::runtime_error("The plug-in module " + path + " has no VST entry point");
}

PluginModule::~PluginModule() { closeModule(handle_); }

// Without a separator, npos + 1 wraps to 0 and the whole path is returned.
std::string PluginModule::fileName() const { return path_.substr(path_.find_last_of("/\\") + 1); }

}  // namespace sim
