/*
 * Gives edit controls their behaviour: clicks take the focus, typed characters change the end of
 * the text, and the parent is told of changes and of focus coming and going. No caret or selection
 * is kept. What is not handled here goes to defaultProcedure.
 */
#include "platform/win32/WindowSystem.h"

namespace headless {

namespace {

bool isMultiLine(const Window& edit) {
  return (edit.style & ES_MULTILINE) != 0;
}

void reportChange(HWND edit) {
  notifyParent(edit, EN_UPDATE);
  notifyParent(edit, EN_CHANGE);
}

// A typed character: printable ones are appended (there is no caret: typing goes to the end), Backspace takes the
// last one away, Enter starts a line in a multi-line edit that wants it.
void type(HWND handle, char character) {
  Window* edit = find(handle);
  if ((edit->style & ES_READONLY) != 0) {
    return;
  }
  if (character == '\b') {
    if (edit->text.empty()) {
      return;
    }
    edit->text.pop_back();
  } else if (character == '\r') {
    if (!isMultiLine(*edit) || (edit->style & ES_WANTRETURN) == 0) {
      return;
    }
    edit->text += "\r\n";
  } else if (static_cast<unsigned char>(character) < 0x20) {
    // Other control characters, such as Tab, change nothing and are not reported. The unsigned
    // cast keeps bytes from 0x80 up, which may be negative as char, out of this branch.
    return;
  } else {
    edit->text += character;
  }
  // Reached only when the text has changed; the early returns above report nothing.
  reportChange(handle);
}

}  // namespace

LRESULT editProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* edit = find(handle);
  switch (message) {
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      const MSG* key = reinterpret_cast<const MSG*>(lParam);
      // `key` is the message being asked about, or null for a general question. Only Enter is
      // claimed, so it starts a line instead of pressing the default button, while Tab still moves
      // on.
      if (key != nullptr && key->message == WM_KEYDOWN && key->wParam == VK_RETURN && isMultiLine(*edit) &&
          (edit->style & ES_WANTRETURN) != 0) {
        code |= DLGC_WANTALLKEYS;
      }
      return code;
    }
    case WM_SETTEXT: {
      const bool multiLine = isMultiLine(*edit);
      defaultProcedure(handle, message, wParam, lParam);
      // Setting the text of a single-line edit is reported like typing; a multi-line one stays
      // silent.
      if (!multiLine) {
        reportChange(handle);
      }
      return TRUE;
    }
    case WM_CHAR:
      type(handle, static_cast<char>(wParam));
      return 0;
    case WM_LBUTTONDOWN:
      setFocus(handle);
      return 0;
    case WM_SETFOCUS:
      notifyParent(handle, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      notifyParent(handle, EN_KILLFOCUS);
      return 0;
    case EM_GETSEL:
    case EM_SETSEL:
      return 0;
    default:
      return defaultProcedure(handle, message, wParam, lParam);
  }
}

}  // namespace headless
