// A loadable module that makes its dialog the way a plug-in does: from its own module handle.
#include "platform/win32/win32.h"

namespace {

INT_PTR CALLBACK moduleDialogProc(HWND, UINT message, WPARAM, LPARAM) {
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) HWND openModuleDialog(HWND parent) {
  HMODULE module = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&moduleDialogProc), &module);
  return CreateDialogParamA(module, MAKEINTRESOURCE(300), parent, moduleDialogProc, 0);
}
