#include "tessaron/ui/PluginModule.h"

namespace tessaron {

HINSTANCE pluginModuleHandle() {
  // The module that contains this very function.
  HMODULE module = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&pluginModuleHandle), &module);
  return module;
}

}  // namespace tessaron
