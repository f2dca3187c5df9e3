#include "tessaron/ui/TessaronUI.h"

#include "tessaron/plugin/Tessaron.h"
#include "tessaron/ui/Resources.h"

namespace tessaron {

TessaronUI::TessaronUI(Tessaron& plugin, HINSTANCE module)
    : plugin(plugin), moduleHandle(module), header(plugin, module),
      list(plugin, module, header.sourceFilter(), header.targetFilter()) {}

TessaronUI::~TessaronUI() {
  // The host normally closes the editor first; if not, the window goes before the objects its messages reach.
  close();
}

int TessaronUI::getWidthInPixels() const {
  return isOpen() ? dialogUnitsToPixelsX(widthInDialogUnits, hwnd)
                  : dialogUnitsToPixelsXWithoutDialog(widthInDialogUnits, referenceWindow());
}

int TessaronUI::getHeightInPixels() const {
  return isOpen() ? dialogUnitsToPixelsY(heightInDialogUnits, hwnd)
                  : dialogUnitsToPixelsYWithoutDialog(heightInDialogUnits, referenceWindow());
}

HWND TessaronUI::referenceWindow() const { return plugin.worksInReaper() ? GetMainHwnd() : nullptr; }

void TessaronUI::createWindow() { createDialog(moduleHandle, IDD_PLUGIN_WINDOW, plugin.editorWindow()); }

void TessaronUI::reopen() {
  reopening = true;
  createWindow();
}

void TessaronUI::openMapping(const std::shared_ptr<Mapping>& mapping) { list.openMapping(mapping); }

void TessaronUI::findMappingInList(const std::shared_ptr<Mapping>& mapping) {
  if (!isOpen()) {
    plugin.showInFloatingWindow();
  }
  list.findMappingInList(mapping);
}

INT_PTR TessaronUI::processMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const INT_PTR result = Dialog::processMessage(window, message, wParam, lParam);
  if (message != WM_INITDIALOG) {
    return result;
  }
  onInitDialog();
  // The header took the focus for its first control when it was made; a default focus given here would pass it on
  // to the last shown row's first button (the system looks into the child dialogs for one).
  return 0;
}

void TessaronUI::onInitDialog() {
  if (reopening) {
    reopening = false;
    const int width = getWidthInPixels();
    const int height = getHeightInPixels();
    close();
    // The framework calls the plug-in's window-resize override afterwards, which creates the window again.
    plugin.resizeEditor(width, height);
    return;
  }
  if (!plugin.worksInReaper()) {
    showNotSupported();
    return;
  }
  header.createWindow(hwnd);
  list.createWindow(hwnd);
}

void TessaronUI::showNotSupported() {
  const std::string text = plugin.editorNotice();
  CreateWindowExA(0, "Static", text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT, dialogUnitsToPixelsX(7, hwnd),
                  dialogUnitsToPixelsY(7, hwnd), dialogUnitsToPixelsX(widthInDialogUnits - 14, hwnd),
                  dialogUnitsToPixelsY(20, hwnd), hwnd, nullptr, moduleHandle, nullptr);
}

}  // namespace tessaron
