/*
 * Builds modeless dialogs from templates and handles their messages. Creation turns the template's
 * measures into pixels, makes a hidden window, records the base units and the program's procedure
 * on it, makes the controls, sends WM_INITDIALOG, and last sets the focus and shows the dialog.
 * Later messages go to the program's procedure first and to the default handling when that returns
 * 0. Sending a message can run program code that destroys the dialog, so the code holds on to the
 * handle and looks the window up again after such steps.
 */
#include "platform/win32/WindowSystem.h"

#include <strings.h>

namespace headless {

namespace {

// What the dialog class does with what the dialog procedure left alone.
LRESULT defaultDialogProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE: {
      // The close box asks for IDCANCEL, unless that button is there and disabled.
      const HWND cancel = dialogItem(handle, IDCANCEL);
      const Window* cancelButton = find(cancel);
      if (cancelButton == nullptr || (cancelButton->style & WS_DISABLED) == 0) {
        // Posted rather than sent: WM_CLOSE returns first, and the command is handled when the
        // queue is next read. Without an IDCANCEL button it is posted too, with a null lParam.
        post(handle, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      }
      return 0;
    }
    case DM_GETDEFID: {
      const Window* dialog = find(handle);
      // An id set with DM_SETDEFID wins over the button styles. DC_HASDEFID in the high word tells
      // an answer from the plain 0 for "none".
      if (dialog->defaultId != 0) {
        return MAKELRESULT(dialog->defaultId, DC_HASDEFID);
      }
      for (HWND child : dialog->children) {
        const Window* control = find(child);
        // The button type is a number in the low bits, not a flag, so it is masked and compared:
        // BS_AUTOCHECKBOX, 3, also contains the bit of BS_DEFPUSHBUTTON, 1.
        if (control->kind == Kind::Button && (control->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
          return MAKELRESULT(control->id, DC_HASDEFID);
        }
      }
      return 0;
    }
    case DM_SETDEFID:
      // Storing 0 brings back the search by button style.
      find(handle)->defaultId = static_cast<int>(wParam);
      return TRUE;
    case WM_SETFOCUS:
      // A dialog hands the focus on to its first control.
      if (const HWND first = nextTabItem(handle, nullptr, false)) {
        setFocus(first);
      }
      return 0;
    case WM_GETDLGCODE:
      return 0;
    default:
      return defaultProcedure(handle, message, wParam, lParam);
  }
}

// Four horizontal units make one baseUnitX, eight vertical ones one baseUnitY. The size is scaled
// apart from the position, so equal widths stay equal wherever a control stands. With baseUnitX 6,
// x 7 and cx 7 give left 11 and right 22; scaling the edge 14 itself would give 21.
RECT dialogUnitsToPixels(int x, int y, int cx, int cy, int baseUnitX, int baseUnitY) {
  const int left = MulDiv(x, baseUnitX, 4);
  const int top = MulDiv(y, baseUnitY, 8);
  return RECT{left, top, left + MulDiv(cx, baseUnitX, 4), top + MulDiv(cy, baseUnitY, 8)};
}

bool isDropDown(const HeadlessDialogControl& control) {
  // CBS_DROPDOWNLIST, 3, contains the bit of CBS_SIMPLE, 1, so the two type bits are compared as a
  // number.
  return strcasecmp(control.className, "ComboBox") == 0 && (control.style & 0x3) != CBS_SIMPLE;
}

// The window rectangle of a dialog whose client area has the template's size.
RECT placeDialog(const HeadlessDialogTemplate& dialog, DWORD style, DWORD exStyle, HWND parent, RECT client) {
  // A bare Window that just carries the two styles nonClientFrame reads; no handle is made for it.
  Window shape;
  shape.style = style;
  shape.exStyle = exStyle;
  const Frame frame = nonClientFrame(shape);
  const int width = client.right - client.left + frame.left + frame.right;
  const int height = client.bottom - client.top + frame.top + frame.bottom;
  // A child's rectangle stays relative to its parent's client area, as screenRect expects, and
  // DS_CENTER is not looked at.
  if ((style & WS_CHILD) != 0) {
    return RECT{client.left, client.top, client.left + width, client.top + height};
  }
  if ((dialog.style & DS_CENTER) != 0) {
    // Centred in the work area: the screen above a 40-pixel task bar.
    const int left = (systemMetric(SM_CXSCREEN) - width) / 2;
    // A window 400 by 300 lands at left (1920 - 400) / 2 = 760 and top (1080 - 40 - 300) / 2 =
    // 370.
    const int top = (systemMetric(SM_CYSCREEN) - 40 - height) / 2;
    return RECT{left, top, left + width, top + height};
  }
  // The template's position counts from the client area of the parent's top-level window. If there
  // is no such window, clientOrigin gives 0, 0 and the position is a screen position.
  const POINT origin = clientOrigin(topLevelOf(parent));
  return RECT{origin.x + client.left, origin.y + client.top, origin.x + client.left + width,
              origin.y + client.top + height};
}

void createControls(HWND dialog, const HeadlessDialogTemplate& resource, HINSTANCE instance) {
  const Window* window = find(dialog);
  // Copied before the loop, because `window` must not be used once messages have been sent.
  const int baseUnitX = window->baseUnitX;
  const int baseUnitY = window->baseUnitY;
  // The dialog is looked up before each control, so the loop ends as soon as program code has
  // destroyed it.
  for (int i = 0; i < resource.controlCount && find(dialog) != nullptr; ++i) {
    const HeadlessDialogControl& control = resource.controls[i];
    RECT rect = dialogUnitsToPixels(control.x, control.y, control.cx, control.cy, baseUnitX, baseUnitY);
    if (isDropDown(control)) {
      // The template's height counts the drop-down list; the closed box is one text line high.
      rect.bottom = rect.top + baseUnitY + 8;
    }
    const HWND created = createWindow(control.exStyle, control.className, control.text, control.style | WS_CHILD,
                                      rect, dialog, control.id, instance, nullptr);
    if (created != nullptr && (resource.style & DS_SETFONT) != 0) {
      send(created, WM_SETFONT, 1, FALSE);
    }
  }
}

}  // namespace

LRESULT dialogProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  const DLGPROC procedure = find(handle)->dialogProcedure;
  INT_PTR handled = 0;
  if (procedure != nullptr) {
    // The system lock is let go while the program's procedure runs. Window pointers from before
    // this block may be stale after it.
    SystemLock::Released released(windowSystem().lock);
    handled = procedure(handle, message, wParam, lParam);
  }
  // Returned as it is, even when 0: CreateDialogParamA reads it as the answer to whether it should
  // set the focus.
  if (message == WM_INITDIALOG) {
    return handled;
  }
  if (handled != 0) {
    return 0;  // the message result a dialog procedure did not set
  }
  // The procedure may have destroyed the dialog, and defaultDialogProcedure uses find(handle)
  // without a null check.
  return find(handle) != nullptr ? defaultDialogProcedure(handle, message, wParam, lParam) : 0;
}

// Looks at direct children only, in z-order; with duplicate ids the first one wins.
HWND dialogItem(HWND dialog, int id) {
  const Window* window = find(dialog);
  if (window == nullptr) {
    return nullptr;
  }
  for (HWND child : window->children) {
    if (find(child)->id == id) {
      return child;
    }
  }
  return nullptr;
}

}  // namespace headless

using namespace headless;

HWND CreateDialogParamA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                        LPARAM dwInitParam) {
  Entry entry;
  touch(hWndParent, "CreateDialogParamA");
  // Templates are found by number only, so a name given as a string fails. A parent that is given
  // must be a live window.
  if (!IS_INTRESOURCE(lpTemplateName) || (hWndParent != nullptr && find(hWndParent) == nullptr)) {
    return nullptr;
  }
  const HeadlessDialogTemplate* resource =
      findTemplate(hInstance, static_cast<int>(reinterpret_cast<ULONG_PTR>(lpTemplateName)));
  if (resource == nullptr || ((resource->style & WS_CHILD) != 0 && hWndParent == nullptr)) {
    return nullptr;
  }
  const Display& display = windowSystem().display;
  const int dpi = static_cast<int>(hWndParent != nullptr ? dpiOf(hWndParent) : display.systemDpi);
  const bool ownFont = (resource->style & DS_SETFONT) != 0;
  // With a font of its own the dialog follows the dpi of its parent, or the system's without one:
  // a font unit of 6 at 144 dpi becomes 9. Without a font the system's dialog units are used
  // unscaled.
  const int baseUnitX = ownFont ? MulDiv(display.fontBaseUnitX, dpi, 96) : display.dialogBaseUnitX;
  const int baseUnitY = ownFont ? MulDiv(display.fontBaseUnitY, dpi, 96) : display.dialogBaseUnitY;

  // WS_VISIBLE is held back until WM_INITDIALOG has been handled, so the dialog appears with its
  // contents filled in.
  const DWORD style = resource->style & ~static_cast<DWORD>(WS_VISIBLE);
  const DWORD exStyle = resource->exStyle | ((resource->style & DS_MODALFRAME) != 0 ? WS_EX_DLGMODALFRAME : 0) |
                        ((resource->style & DS_CONTROL) != 0 ? WS_EX_CONTROLPARENT : 0);
  const RECT client = dialogUnitsToPixels(resource->x, resource->y, resource->cx, resource->cy, baseUnitX, baseUnitY);
  const HWND dialog = createWindow(exStyle, "#32770", resource->caption, style,
                                   placeDialog(*resource, style, exStyle, hWndParent, client), hWndParent, 0,
                                   hInstance, nullptr);
  if (dialog == nullptr) {
    return nullptr;
  }
  Window* window = find(dialog);
  // These fields must be set before the messages below: createControls reads the base units, and
  // dialogProcedure reads the program's procedure.
  window->templateId = resource->id;
  window->baseUnitX = baseUnitX;
  window->baseUnitY = baseUnitY;
  window->dialogProcedure = lpDialogFunc;
  if (ownFont) {
    send(dialog, WM_SETFONT, 1, FALSE);
  }
  createControls(dialog, *resource, hInstance);
  if (find(dialog) == nullptr) {
    return nullptr;
  }
  const HWND firstControl = nextTabItem(dialog, nullptr, false);
  const LRESULT wantsFocus = send(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstControl), dwInitParam);
  // The procedure may have closed the dialog in there; then nothing more is done with it.
  if (find(dialog) == nullptr) {
    return nullptr;
  }
  // A nonzero answer asks for the default focus. A template with both DS_CONTROL and WS_VISIBLE is
  // left out, so such an embedded page does not pull the focus to itself.
  if (wantsFocus != 0 && ((resource->style & DS_CONTROL) == 0 || (resource->style & WS_VISIBLE) == 0)) {
    // Searched anew, since WM_INITDIALOG may have disabled, hidden or destroyed the control found
    // before.
    if (const HWND first = nextTabItem(dialog, nullptr, false)) {
      setFocus(first);
    }
  }
  if (find(dialog) != nullptr && (resource->style & WS_VISIBLE) != 0) {
    showWindow(dialog, true);
  }
  return find(dialog) != nullptr ? dialog : nullptr;
}

HWND GetDlgItem(HWND hDlg, int nIDDlgItem) {
  Entry entry;
  touch(hDlg, "GetDlgItem");
  return dialogItem(hDlg, nIDDlgItem);
}

BOOL MapDialogRect(HWND hDlg, LPRECT lpRect) {
  Entry entry;
  const Window* dialog = touch(hDlg, "MapDialogRect");
  if (dialog == nullptr || dialog->kind != Kind::Dialog || lpRect == nullptr) {
    return FALSE;
  }
  // Each edge is scaled by itself, unlike in dialogUnitsToPixels: with baseUnitX 6, edges 7 and 14
  // become 11 and 21, a width of 10 instead of 11.
  lpRect->left = MulDiv(lpRect->left, dialog->baseUnitX, 4);
  lpRect->right = MulDiv(lpRect->right, dialog->baseUnitX, 4);
  lpRect->top = MulDiv(lpRect->top, dialog->baseUnitY, 8);
  lpRect->bottom = MulDiv(lpRect->bottom, dialog->baseUnitY, 8);
  return TRUE;
}

int Headless_TemplateId(HWND dialog) {
  Entry entry;
  const Window* window = find(dialog);
  return window == nullptr ? 0 : window->templateId;
}

std::vector<HWND> Headless_Dialogs(int templateId, HWND parentOrOwner) {
  Entry entry;
  std::vector<HWND> dialogs;
  for (const auto& known : windowSystem().windows) {
    const Window& window = *known.second;
    // A null parentOrOwner lets every dialog of the template through.
    const bool related = parentOrOwner == nullptr || window.parent == parentOrOwner || window.owner == parentOrOwner;
    if (window.kind == Kind::Dialog && window.templateId == templateId && related && !window.destroying) {
      dialogs.push_back(window.handle);
    }
  }
  return dialogs;
}
