#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/win32/win32.h"
#include "tessaron/model/AliveToken.h"

namespace tessaron {

// The base of every editor window: a modeless dialog made from a template of the plug-in's module. One dialog
// procedure serves all dialogs and finds the object of a window in a process-wide map, which holds exactly the
// dialogs whose window has received WM_INITDIALOG and not yet WM_DESTROY. The object outlives its windows: it fills
// its controls and subscribes at WM_INITDIALOG and lets go at WM_DESTROY, and the same object can open a window
// again later. The utilities read and write the dialog's controls.
//
// Threads: REAPER's main thread only (the thread that creates the windows), like the windows themselves.
class Dialog {
 public:
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  // The dialog procedure of all dialogs: WM_INITDIALOG enters the window and the object in lParam into the map;
  // a window without an entry gets 0 (messages before WM_INITDIALOG and after WM_DESTROY); otherwise the object's
  // processMessage answers. Nothing thrown leaves it, neither by a dialog's handling nor by the map: the failure
  // goes to REAPER's console (a fixed text when describing it fails too) and the message gets 0; a window that could
  // not be entered into the map at WM_INITDIALOG is destroyed, as no object could ever close it. A handling can
  // destroy the very object it runs in (a value set that runs an action closing the instance, and its windows with
  // it): once processMessage has returned, the procedure touches neither the object nor its entry.
  static INT_PTR CALLBACK dialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // Window -> object, not owning.
  static std::unordered_map<HWND, Dialog*>& dialogsByWindow();

  // Handles what every dialog handles alike: WM_INITDIALOG stores the window and shows it (1), WM_CLOSE destroys it,
  // WM_DESTROY leaves the map and forgets the window. Overrides call this first and return their own result.
  virtual INT_PTR processMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  bool isOpen() const { return hwnd != nullptr; }
  // Closes the window (WM_CLOSE); nothing happens when it is not open.
  void close();
  // Null while the window is not open.
  HWND getWindow() const { return hwnd; }
  AliveToken acquireAliveToken() const { return aliveToken.acquire(); }

  HWND getControl(int id) const;

  // Utilities on controls, for the dialogs and the parts of a dialog that fill a group of its controls.
  static void enable(HWND control);
  static void disable(HWND control);
  static void setEnabled(HWND control, bool enabled);
  static void show(HWND window);
  static void hide(HWND window);
  static void setShown(HWND window, bool shown);
  // Places the window in its parent's client coordinates, size kept.
  static void moveTo(HWND window, int x, int y);
  // Gives the window a width in pixels, its place and height kept.
  static void setWidth(HWND window, int width);
  static bool isChecked(HWND control);
  static void setChecked(HWND control, bool checked);
  static void setText(HWND control, const std::string& text);
  // The whole text, however long.
  static std::string getText(HWND control);
  // The text as a decimal number: leading blanks skipped, characters after the number ignored. Throws
  // std::invalid_argument when the text does not begin with a decimal number (hexadecimal, "inf" and "nan" do not
  // count) or the number is not finite.
  static double getTextAsDouble(HWND control);
  // getTextAsDouble truncated towards zero; throws as it does, and when the number is outside the 32-bit range.
  static int getTextAsInt(HWND control);
  // The same readings of a text the caller already has.
  static double textAsDouble(const std::string& text);
  static int textAsInt(const std::string& text);

  static void clearComboBox(HWND control);
  static void addComboBoxItem(HWND control, const std::string& text);
  static void addComboBoxItems(HWND control, const std::vector<std::string>& texts);
  static int getComboBoxItemCount(HWND control);
  // -1 when nothing is selected.
  static int getSelectedComboBoxIndex(HWND control);
  static void selectComboBoxIndex(HWND control, int index);
  static LRESULT getComboBoxItemData(HWND control, int index);
  static void setComboBoxItemData(HWND control, int index, LRESULT data);
  static LRESULT getSelectedComboBoxItemData(HWND control);
  // Selects the index when it lies in the list, else appends the text and selects it.
  static void selectComboBoxIndexOrAppend(HWND control, int index, const std::string& text);
  // Selects the first item from startIndex on whose data equals `data`; when there is none, appends the text with
  // `data` as its item data (so that picking it again keeps that value) and selects it.
  static void selectComboBoxItemByData(HWND control, int startIndex, LRESULT data, const std::string& text);

  static void setSliderRange(HWND control);
  // Position floor(value x 100 + 1e-9), which the track bar clamps to 0..100: the value a position stands for
  // (position / 100) shows that very position again.
  static void setSliderValue(HWND control, double value);
  static double getSliderValue(HWND control);

 protected:
  Dialog() = default;
  // Destroys a window that is still open, after taking it out of the map, so that no message of it (nor of its
  // children) finds this object any more. Owners destroy the derived parts first: a derived destructor that has
  // work to do at WM_DESTROY closes the window itself.
  ~Dialog();

  // Creates the window from template `resourceId` of the module (the object learns its window at WM_INITDIALOG),
  // after registering the common-control classes the templates use (the track bars).
  void createDialog(HINSTANCE module, int resourceId, HWND parent);

  // The dialog's window; null from construction to WM_INITDIALOG and again after WM_DESTROY.
  HWND hwnd = nullptr;
  // Handed to deferred handlers, which do nothing once the object is gone.
  AliveToken aliveToken;
};

// Dialog units to pixels. "window" may be null.

// 96 for a null window; else the window's DPI (GetDpiForWindow, looked up in user32.dll at every call, or the
// window's LOGPIXELSX where the system lacks it).
int getDpi(HWND window);
// trunc(getDpi(window) x MulDiv(units, baseUnit, divisor) / 96.0).
int dialogUnitsToPixels(int units, HWND window, int baseUnit, int divisor);
// Through the dialog's own font (MapDialogRect).
int dialogUnitsToPixelsX(int units, HWND dialogWindow);
int dialogUnitsToPixelsY(int units, HWND dialogWindow);
// Before a dialog exists: the system's dialog base units, scaled by the DPI of the reference window.
int dialogUnitsToPixelsXWithoutDialog(int units, HWND window);
int dialogUnitsToPixelsYWithoutDialog(int units, HWND window);

// What the scroll-bar kit asks when it draws the list's scroll bar: no theme image (plain system-style bars) and the
// system's colours.
const void* scrollBarThemeImage(const char* name);
DWORD scrollBarSystemColor(HWND window, int index);

}  // namespace tessaron
