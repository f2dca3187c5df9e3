/*
 * Stands in for the Windows module functions on top of the dynamic loader, with a module's load
 * address as its handle. By name, just this library is found, under the name user32; its one
 * exported procedure is GetDpiForWindow, and only while the display settings make it available.
 * Callers get the handle first and then ask it for the procedure.
 */
#include "platform/win32/WindowSystem.h"

#include <dlfcn.h>
#include <strings.h>
#include <sys/auxv.h>

#include <cstring>

namespace headless {

// The load address of the module (program or shared library) that holds the address: its module handle.
HMODULE moduleOfAddress(const void* address) {
  Dl_info info{};
  if (address == nullptr || dladdr(address, &info) == 0) {
    return nullptr;
  }
  return static_cast<HMODULE>(info.dli_fbase);
}

namespace {

bool namesThisLibrary(LPCSTR name) {
  return strcasecmp(name, "user32.dll") == 0 || strcasecmp(name, "user32") == 0;
}

HMODULE thisLibrary() {
  // The address of one of the library's own functions leads to the library's handle, wherever it
  // was loaded.
  return moduleOfAddress(reinterpret_cast<const void*>(&GetDpiForWindow));
}

}  // namespace

}  // namespace headless

using namespace headless;

HMODULE GetModuleHandleA(LPCSTR lpModuleName) {
  if (lpModuleName == nullptr) {
    // The program's own headers are mapped inside its first segment.
    return moduleOfAddress(reinterpret_cast<const void*>(getauxval(AT_PHDR)));
  }
  return namesThisLibrary(lpModuleName) ? thisLibrary() : nullptr;
}

// With the from-address flag, lpModuleName is not a string but an address inside the wanted
// module, so it is not read as text.
BOOL GetModuleHandleExA(DWORD dwFlags, LPCSTR lpModuleName, HMODULE* phModule) {
  if (phModule == nullptr) {
    return FALSE;
  }
  *phModule = (dwFlags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) != 0 ? moduleOfAddress(lpModuleName)
                                                                        : GetModuleHandleA(lpModuleName);
  return *phModule != nullptr ? TRUE : FALSE;
}

FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
  // A small integer can stand in place of a name here, so it has to be ruled out before strcmp
  // reads through the pointer.
  if (hModule == nullptr || hModule != thisLibrary() || lpProcName == nullptr || IS_INTRESOURCE(lpProcName)) {
    return nullptr;
  }
  Entry entry;
  if (std::strcmp(lpProcName, "GetDpiForWindow") == 0 && windowSystem().display.dpiForWindowAvailable) {
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&GetDpiForWindow));
  }
  return nullptr;
}
