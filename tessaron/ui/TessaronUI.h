#pragma once

#include <memory>

#include "tessaron/model/Mapping.h"
#include "tessaron/ui/Dialog.h"
#include "tessaron/ui/MappingRowsDialog.h"
#include "tessaron/ui/MappingsDialog.h"

namespace tessaron {

class Tessaron;

// The plug-in window (dialog 111), which fills the framework's graphics window while the host shows the editor: the
// header at the top and the mapping list under it. It opens in two steps: reopen creates it once to measure its
// size through its own font, closes it and resizes the graphics window; the resize creates it again, and this time
// it creates the header and the list. In a host where the plug-in cannot work it shows one line of text instead and
// calls nothing of REAPER's.
//
// Threads: REAPER's main thread (the host's editor calls arrive there).
class TessaronUI : public Dialog {
 public:
  static constexpr int widthInDialogUnits = 449;
  static constexpr int heightInDialogUnits = 323;

  TessaronUI(Tessaron& plugin, HINSTANCE module);
  ~TessaronUI();

  // The window's size in pixels: through the window's own font while it is open, else from the system's dialog base
  // units and the DPI of REAPER's main window (96 DPI where REAPER's functions are not there).
  int getWidthInPixels() const;
  int getHeightInPixels() const;

  // Creates the window inside the graphics window (the framework's window-resize call).
  void createWindow();
  // Measures the window anew, resizes the graphics window and fills it (the editor has opened).
  void reopen();

  void openMapping(const std::shared_ptr<Mapping>& mapping);
  // The instance is going away: its mapping editors close without committing what their fields hold.
  void closeMappingEditorsWithoutCommitting() { list.closeEditorsWithoutCommitting(); }
  // Opens the editor in REAPER's floating FX window first when it is closed.
  void findMappingInList(const std::shared_ptr<Mapping>& mapping);

  MappingsDialog& getHeader() { return header; }
  MappingRowsDialog& getList() { return list; }

  INT_PTR processMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void onInitDialog();
  void showNotSupported();
  // REAPER's main window, or null where REAPER's functions are not there.
  HWND referenceWindow() const;

  Tessaron& plugin;
  HINSTANCE moduleHandle;
  MappingsDialog header;
  MappingRowsDialog list;
  bool reopening = false;
};

}  // namespace tessaron
