#include "tessaron/ui/Dialog.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <locale>
#include <sstream>
#include <stdexcept>

#include "kestrum/FailureReporting.h"
#include "kestrum/ReaperCallbackScope.h"
#include "platform/win32/commctrl.h"

namespace tessaron {
namespace {

// The longest prefix of `text` (after leading blanks) that is a decimal number: sign, digits with an optional
// fraction, and an optional exponent; empty when the text does not begin with one.
std::string decimalNumberPrefix(const std::string& text) {
  std::size_t start = 0;
  while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) {
    ++start;
  }
  std::size_t end = start;
  const auto isDigit = [&text](std::size_t i) {
    return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]));
  };
  if (end < text.size() && (text[end] == '+' || text[end] == '-')) {
    ++end;
  }
  std::size_t digits = 0;
  while (isDigit(end)) {
    ++end;
    ++digits;
  }
  if (end < text.size() && text[end] == '.') {
    ++end;
    while (isDigit(end)) {
      ++end;
      ++digits;
    }
  }
  if (digits == 0) {
    return "";
  }
  // "0x1A" is hexadecimal, not the number 0 followed by other characters.
  const std::size_t mantissa = text[start] == '+' || text[start] == '-' ? start + 1 : start;
  if (end == mantissa + 1 && text[mantissa] == '0' && end < text.size() && (text[end] == 'x' || text[end] == 'X')) {
    return "";
  }
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    std::size_t exponent = end + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) {
      ++exponent;
    }
    if (isDigit(exponent)) {
      end = exponent;
      while (isDigit(end)) {
        ++end;
      }
    }
  }
  return text.substr(start, end - start);
}

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);

// The report of a failure that reached the dialog procedure. Describing it allocates; when that fails too, a fixed
// text is counted instead, which the next main-loop tick shows.
void reportEditorFailure(std::exception_ptr failure) noexcept {
  try {
    kestrum::reportFailure("Editor", std::move(failure));
  } catch (...) {
    kestrum::countRealTimeFailure("Editor: a failure could not be described");
  }
}

}  // namespace

// --- Map and procedure ---

std::unordered_map<HWND, Dialog*>& Dialog::dialogsByWindow() {
  static std::unordered_map<HWND, Dialog*> map;
  return map;
}

INT_PTR CALLBACK Dialog::dialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Windows calls this: nothing may leave it, not even the failure to enter a new window into the map.
  try {
    // A message's handler can close the last instance (a value that runs an action removing its own FX): the
    // plug-in's process-wide teardown then waits until this procedure has returned, rather than taking the plug-in's
    // surface and hooks out of REAPER in the middle of REAPER's own action.
    const kestrum::ReaperCallbackScope scope;
    std::unordered_map<HWND, Dialog*>& map = dialogsByWindow();
    if (message == WM_INITDIALOG) {
      map.emplace(window, reinterpret_cast<Dialog*>(lParam));
    }
    const auto entry = map.find(window);
    if (entry == map.end()) {
      return 0;
    }
    return entry->second->processMessage(window, message, wParam, lParam);
  } catch (...) {
    reportEditorFailure(std::current_exception());
    if (message == WM_INITDIALOG && dialogsByWindow().count(window) == 0) {
      // Its object never learnt of it, so nothing could ever close it: a dead window is not left on the screen.
      DestroyWindow(window);
    }
    return 0;
  }
}

INT_PTR Dialog::processMessage(HWND window, UINT message, WPARAM, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      hwnd = window;
      ShowWindow(window, SW_SHOW);
      return 1;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      dialogsByWindow().erase(hwnd);
      hwnd = nullptr;
      return 0;
    default:
      return 0;
  }
}

Dialog::~Dialog() {
  if (hwnd != nullptr) {
    const HWND window = hwnd;
    dialogsByWindow().erase(window);
    hwnd = nullptr;
    DestroyWindow(window);
  }
}

void Dialog::close() {
  if (hwnd != nullptr) {
    SendMessageA(hwnd, WM_CLOSE, 0, 0);
  }
}

void Dialog::createDialog(HINSTANCE module, int resourceId, HWND parent) {
  // The editor's track bars are a common control, whose class a host need not have registered: the module does it
  // itself before any of its dialogs is made (a class already registered is left as it is).
  INITCOMMONCONTROLSEX commonControls{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES};
  InitCommonControlsEx(&commonControls);
  CreateDialogParamA(module, MAKEINTRESOURCEA(resourceId), parent, &Dialog::dialogProc,
                     reinterpret_cast<LPARAM>(this));
}

// --- Controls ---

HWND Dialog::getControl(int id) const { return hwnd == nullptr ? nullptr : GetDlgItem(hwnd, id); }

void Dialog::enable(HWND control) { EnableWindow(control, TRUE); }

void Dialog::disable(HWND control) { EnableWindow(control, FALSE); }

void Dialog::setEnabled(HWND control, bool enabled) { EnableWindow(control, enabled ? TRUE : FALSE); }

void Dialog::show(HWND window) { ShowWindow(window, SW_SHOW); }

void Dialog::hide(HWND window) { ShowWindow(window, SW_HIDE); }

void Dialog::setShown(HWND window, bool shown) { ShowWindow(window, shown ? SW_SHOW : SW_HIDE); }

void Dialog::moveTo(HWND window, int x, int y) { SetWindowPos(window, HWND_TOP, x, y, 0, 0, SWP_NOSIZE); }

void Dialog::setWidth(HWND window, int width) {
  RECT bounds{};
  GetWindowRect(window, &bounds);
  SetWindowPos(window, nullptr, 0, 0, width, bounds.bottom - bounds.top, SWP_NOMOVE | SWP_NOZORDER);
}

bool Dialog::isChecked(HWND control) { return SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void Dialog::setChecked(HWND control, bool checked) {
  SendMessageA(control, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void Dialog::setText(HWND control, const std::string& text) { SetWindowTextA(control, text.c_str()); }

std::string Dialog::getText(HWND control) {
  const int length = GetWindowTextLengthA(control);
  if (length <= 0) {
    return "";
  }
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  const int copied = GetWindowTextA(control, &text[0], length + 1);
  text.resize(static_cast<std::size_t>(copied < 0 ? 0 : copied));
  return text;
}

double Dialog::getTextAsDouble(HWND control) { return textAsDouble(getText(control)); }

int Dialog::getTextAsInt(HWND control) { return textAsInt(getText(control)); }

double Dialog::textAsDouble(const std::string& text) {
  const std::string number = decimalNumberPrefix(text);
  if (number.empty()) {
    throw std::invalid_argument("Not a number");
  }
  std::istringstream stream(number);
  stream.imbue(std::locale::classic());
  double value = 0.0;
  stream >> value;
  if (stream.fail() || !std::isfinite(value)) {
    throw std::invalid_argument("Number out of range");
  }
  return value;
}

int Dialog::textAsInt(const std::string& text) {
  const double value = std::trunc(textAsDouble(text));
  if (value < static_cast<double>(std::numeric_limits<std::int32_t>::min()) ||
      value > static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    throw std::invalid_argument("Number out of range");
  }
  return static_cast<int>(value);
}

void Dialog::clearComboBox(HWND control) { SendMessageA(control, CB_RESETCONTENT, 0, 0); }

void Dialog::addComboBoxItem(HWND control, const std::string& text) {
  SendMessageA(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void Dialog::addComboBoxItems(HWND control, const std::vector<std::string>& texts) {
  for (const std::string& text : texts) {
    addComboBoxItem(control, text);
  }
}

int Dialog::getComboBoxItemCount(HWND control) {
  return static_cast<int>(SendMessageA(control, CB_GETCOUNT, 0, 0));
}

int Dialog::getSelectedComboBoxIndex(HWND control) {
  return static_cast<int>(SendMessageA(control, CB_GETCURSEL, 0, 0));
}

void Dialog::selectComboBoxIndex(HWND control, int index) {
  SendMessageA(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

LRESULT Dialog::getComboBoxItemData(HWND control, int index) {
  return SendMessageA(control, CB_GETITEMDATA, static_cast<WPARAM>(index), 0);
}

void Dialog::setComboBoxItemData(HWND control, int index, LRESULT data) {
  SendMessageA(control, CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data));
}

LRESULT Dialog::getSelectedComboBoxItemData(HWND control) {
  return getComboBoxItemData(control, getSelectedComboBoxIndex(control));
}

void Dialog::selectComboBoxIndexOrAppend(HWND control, int index, const std::string& text) {
  const int count = getComboBoxItemCount(control);
  if (index >= 0 && index < count) {
    selectComboBoxIndex(control, index);
    return;
  }
  addComboBoxItem(control, text);
  selectComboBoxIndex(control, count);
}

void Dialog::selectComboBoxItemByData(HWND control, int startIndex, LRESULT data, const std::string& text) {
  const int count = getComboBoxItemCount(control);
  for (int index = startIndex; index < count; ++index) {
    if (getComboBoxItemData(control, index) == data) {
      selectComboBoxIndex(control, index);
      return;
    }
  }
  addComboBoxItem(control, text);
  setComboBoxItemData(control, count, data);
  selectComboBoxIndex(control, count);
}

void Dialog::setSliderRange(HWND control) { SendMessageA(control, TBM_SETRANGE, FALSE, MAKELPARAM(0, 100)); }

void Dialog::setSliderValue(HWND control, double value) {
  // Without the small allowance 0.29 x 100 gives 28.999..., so the position a user dragged to (29) would jump back.
  const double position = std::floor(value * 100.0 + 1e-9);
  SendMessageA(control, TBM_SETPOS, TRUE, static_cast<LPARAM>(position));
}

double Dialog::getSliderValue(HWND control) {
  return static_cast<double>(SendMessageA(control, TBM_GETPOS, 0, 0)) / 100.0;
}

// --- Units ---

int getDpi(HWND window) {
  if (window == nullptr) {
    return 96;
  }
  if (const HMODULE user32 = GetModuleHandleA("user32.dll")) {
    if (const FARPROC address = GetProcAddress(user32, "GetDpiForWindow")) {
      const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFunction>(reinterpret_cast<void (*)()>(address));
      return static_cast<int>(getDpiForWindow(window));
    }
  }
  const HDC deviceContext = GetDC(window);
  const int dpi = GetDeviceCaps(deviceContext, LOGPIXELSX);
  ReleaseDC(window, deviceContext);
  return dpi;
}

int dialogUnitsToPixels(int units, HWND window, int baseUnit, int divisor) {
  return static_cast<int>(getDpi(window) * MulDiv(units, baseUnit, divisor) / 96.0);
}

int dialogUnitsToPixelsX(int units, HWND dialogWindow) {
  RECT rect{0, 0, units, 0};
  MapDialogRect(dialogWindow, &rect);
  return rect.right;
}

int dialogUnitsToPixelsY(int units, HWND dialogWindow) {
  RECT rect{0, 0, 0, units};
  MapDialogRect(dialogWindow, &rect);
  return rect.bottom;
}

int dialogUnitsToPixelsXWithoutDialog(int units, HWND window) {
  return dialogUnitsToPixels(units, window, LOWORD(GetDialogBaseUnits()), 4);
}

int dialogUnitsToPixelsYWithoutDialog(int units, HWND window) {
  return dialogUnitsToPixels(units, window, HIWORD(GetDialogBaseUnits()), 8);
}

const void* scrollBarThemeImage(const char*) { return nullptr; }

DWORD scrollBarSystemColor(HWND, int index) { return GetSysColor(index); }

}  // namespace tessaron
