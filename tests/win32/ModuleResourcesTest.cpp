/*
 * Checks that dialog templates are tied to the module that holds them, by loading a shared
 * library, opening its dialog, and unloading it again. Creation is tried with the program's handle
 * while the module is loaded and with the module's own handle after it is gone; both must fail.
 */
#include "DialogModulePath.h"
#include "platform/win32/headless.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

// Dialogs travel inside the module that defines them: found by its handle while it is loaded, gone with it.
TEST(ModuleResources, AModuleFindsItsOwnDialogsAndTakesThemAlongWhenUnloaded) {
  const HWND host = CreateWindowExA(0, "host", "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                    nullptr, nullptr, nullptr);
  void* module = dlopen(TEST_DIALOG_MODULE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  using OpenDialog = HWND (*)(HWND);
  // RTLD_LOCAL keeps the module's symbols out of global lookup, so the function is fetched through
  // the module's own handle.
  const auto openModuleDialog = reinterpret_cast<OpenDialog>(dlsym(module, "openModuleDialog"));
  ASSERT_NE(openModuleDialog, nullptr);

  const HWND dialog = openModuleDialog(host);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Headless_Text(GetDlgItem(dialog, 301)), "In the module");
  HMODULE moduleHandle = nullptr;
  // Finds the module by an address inside it, here that of the exported function, so no file name
  // is needed.
  ASSERT_TRUE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                                 reinterpret_cast<LPCSTR>(reinterpret_cast<void*>(openModuleDialog)), &moduleHandle));
  EXPECT_NE(moduleHandle, GetModuleHandleA(nullptr));
  EXPECT_EQ(CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(300), host, nullptr, 0), nullptr)
      << "the program does not have the module's dialogs";

  // Destroyed before dlclose, so that no window made by the module outlives its code.
  DestroyWindow(dialog);
  ASSERT_EQ(dlclose(module), 0);
  EXPECT_EQ(CreateDialogParamA(moduleHandle, MAKEINTRESOURCE(300), host, nullptr, 0), nullptr)
      << "an unloaded module's templates are gone";
  DestroyWindow(host);
}

}  // namespace
