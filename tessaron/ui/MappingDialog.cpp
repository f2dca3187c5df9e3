#include "tessaron/ui/MappingDialog.h"

#include "tessaron/ui/Resources.h"

namespace tessaron {

MappingDialog::MappingDialog(Tessaron& plugin) : plugin(plugin) {}

MappingDialog::~MappingDialog() { close(); }

void MappingDialog::open(std::shared_ptr<Mapping> mappingToEdit, HWND owner, HINSTANCE module) {
  mapping = std::move(mappingToEdit);
  createDialog(module, IDD_MAPPING_EDITOR, owner);
}

INT_PTR MappingDialog::processMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Dialog::processMessage(window, message, wParam, lParam);
  switch (message) {
    case WM_INITDIALOG:
      setText(hwnd, "Edit mapping \"" + (mapping ? mapping->name.get() : std::string()) + "\"");
      return 1;
    case WM_COMMAND:
      // The close box and Escape.
      if (LOWORD(wParam) == IDCANCEL) {
        close();
        return 1;
      }
      return 0;
    case WM_DESTROY:
      mapping = nullptr;
      return 1;
    default:
      return 0;
  }
}

}  // namespace tessaron
