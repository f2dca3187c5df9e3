/*
 * Carries window messages from the callers to the procedures that handle them. Sent messages run
 * at once through a switch on the window's kind, while posted ones wait in a queue per thread
 * until that thread gets or peeks them and dispatches them. What a window's procedure leaves alone
 * ends in the default procedure, which keeps the text and turns a close command into WM_CLOSE and
 * then destruction. The exported functions take an Entry before they touch the shared window
 * system; the functions in the namespace rely on their caller for that.
 */
#include "platform/win32/WindowSystem.h"

#include <algorithm>
#include <cstring>

namespace headless {

LRESULT send(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* window = find(handle);
  if (window == nullptr) {
    return 0;
  }
  switch (window->kind) {
    case Kind::Plain: {
      const WNDPROC procedure = window->procedure;
      if (procedure == nullptr) {
        return defaultProcedure(handle, message, wParam, lParam);
      }
      // The procedure pointer was copied while the lock was held. From here on window must not be
      // used, because the program's procedure may destroy it or call back into this API.
      SystemLock::Released released(windowSystem().lock);
      return procedure(handle, message, wParam, lParam);
    }
    case Kind::Dialog:
      return dialogProcedure(handle, message, wParam, lParam);
    case Kind::Button:
      return buttonProcedure(handle, message, wParam, lParam);
    case Kind::Static:
      return staticProcedure(handle, message, wParam, lParam);
    case Kind::Edit:
      return editProcedure(handle, message, wParam, lParam);
    case Kind::ComboBox:
      return comboBoxProcedure(handle, message, wParam, lParam);
    case Kind::TrackBar:
      return trackBarProcedure(handle, message, wParam, lParam);
  }
  return 0;
}

LRESULT defaultProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* window = find(handle);
  if (window == nullptr) {
    return 0;
  }
  switch (message) {
    case WM_NCCREATE:
      return TRUE;
    case WM_SETTEXT:
      window->text = lParam == 0 ? "" : reinterpret_cast<const char*>(lParam);
      return TRUE;
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(window->text.size());
    case WM_GETTEXT:
      return copyText(window->text, wParam, lParam);
    case WM_CLOSE:
      destroyWindow(handle);
      return 0;
    case WM_SYSCOMMAND:
      // The window menu's "Close" and the close box ask the window to close.
      if ((wParam & 0xFFF0) == SC_CLOSE) {
        // Sent instead of destroying the window here, so that the window's own procedure sees
        // WM_CLOSE first and can keep the window open.
        send(handle, WM_CLOSE, 0, 0);
      }
      return 0;
    case WM_MOUSEWHEEL:
      // Unhandled wheel turns go up to the parent, so a scrolling container gets them over its children too.
      return (window->style & WS_CHILD) != 0 ? send(window->parent, message, wParam, lParam) : 0;
    default:
      return 0;
  }
}

LRESULT copyText(const std::string& text, WPARAM size, LPARAM buffer) {
  char* characters = reinterpret_cast<char*>(buffer);
  if (characters == nullptr || size == 0) {
    return 0;
  }
  // One character of the buffer is kept for the terminating zero: "hello" with size 4 copies "hel"
  // and returns 3.
  const std::size_t copied = std::min<std::size_t>(text.size(), size - 1);
  std::memcpy(characters, text.data(), copied);
  characters[copied] = '\0';
  return static_cast<LRESULT>(copied);
}

void post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  System& system = windowSystem();
  const Window* target = find(window);
  // A message goes to the queue of the thread recorded in the target window, whoever posts it.
  // Without a live target it goes to the calling thread's own queue, which is how WM_QUIT gets
  // there.
  const DWORD thread = target != nullptr ? target->thread : GetCurrentThreadId();
  system.queues[thread].push_back(MSG{window, message, wParam, lParam, 0, POINT{0, 0}});
  // The threads wait on one shared condition, so all are woken and each looks again in its own
  // queue; waking just one could wake the wrong thread.
  system.queueChanged.notify_all();
}

void notifyParent(HWND control, WORD code) {
  const Window* window = find(control);
  if (window == nullptr || window->parent == nullptr) {
    return;
  }
  // The parent gets the control's id in the low word of wParam, the notification code in the high
  // word and the control's handle in lParam.
  send(window->parent, WM_COMMAND, MAKEWPARAM(window->id, code), reinterpret_cast<LPARAM>(control));
}

namespace {

bool matches(const MSG& message, HWND window, UINT first, UINT last) {
  // A window filter also lets through messages for the windows below it, and a null filter accepts
  // messages for any window or none.
  if (window != nullptr && message.hwnd != window && !isAncestorOrSelf(window, message.hwnd)) {
    return false;
  }
  // Two zeros mean no message filter; otherwise both bounds are included.
  return (first == 0 && last == 0) || (message.message >= first && message.message <= last);
}

bool take(LPMSG result, HWND window, UINT first, UINT last, bool remove) {
  std::deque<MSG>& queue = windowSystem().queues[GetCurrentThreadId()];
  // Takes the oldest match and leaves earlier messages that do not match in their place, so their
  // order holds for a later call with another filter.
  const auto found = std::find_if(queue.begin(), queue.end(),
                                  [&](const MSG& message) { return matches(message, window, first, last); });
  if (found == queue.end()) {
    return false;
  }
  *result = *found;
  if (remove) {
    queue.erase(found);
  }
  return true;
}

// Maps a virtual key to the character it types, with 0 for keys that type none. Letter keys carry
// their capital's code, so 'A' (65) without shift becomes 65 - 65 + 97 = 97, 'a'. Shift makes no
// difference to digits.
char characterOf(WPARAM key, bool shift) {
  if (key >= 'A' && key <= 'Z') {
    return static_cast<char>(shift ? key : key - 'A' + 'a');
  }
  if ((key >= '0' && key <= '9') || key == VK_SPACE) {
    return static_cast<char>(key);
  }
  switch (key) {
    case VK_BACK:
      return '\b';
    case VK_TAB:
      return '\t';
    case VK_RETURN:
      return '\r';
    case VK_ESCAPE:
      return '\x1b';
    default:
      return 0;
  }
}

}  // namespace

}  // namespace headless

using namespace headless;

LRESULT SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  Entry entry;
  if (touch(hWnd, "SendMessageA") == nullptr) {
    return 0;
  }
  return send(hWnd, Msg, wParam, lParam);
}

BOOL PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  Entry entry;
  // A null handle is accepted and addresses the calling thread itself; only a handle that names no
  // live window fails.
  if (hWnd != nullptr && find(hWnd) == nullptr) {
    return FALSE;
  }
  post(hWnd, Msg, wParam, lParam);
  return TRUE;
}

void PostQuitMessage(int nExitCode) {
  Entry entry;
  // The quit message queues up behind what the thread was posted before, so a loop without filters
  // still handles those messages first.
  post(nullptr, WM_QUIT, static_cast<WPARAM>(nExitCode), 0);
}

BOOL GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
  if (lpMsg == nullptr) {
    return -1;
  }
  Entry entry;
  System& system = windowSystem();
  // The wait gives up the system lock while it sleeps, so that other threads can post. A wake-up
  // may concern another thread's queue, hence the loop around take.
  while (!take(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, true)) {
    system.queueChanged.wait(system.lock);
  }
  return lpMsg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
  if (lpMsg == nullptr) {
    return FALSE;
  }
  Entry entry;
  // Without PM_REMOVE the message stays queued, and the next matching call finds it again.
  return take(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, (wRemoveMsg & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL TranslateMessage(const MSG* lpMsg) {
  if (lpMsg == nullptr || lpMsg->message != WM_KEYDOWN) {
    return FALSE;
  }
  Entry entry;
  const char character = characterOf(lpMsg->wParam, windowSystem().shiftDown);
  if (character == 0) {
    return FALSE;
  }
  // Posted and not sent: in the usual get, translate, dispatch loop the window handles the
  // WM_KEYDOWN first and gets the character from a later round.
  post(lpMsg->hwnd, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(character)), lpMsg->lParam);
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* lpMsg) {
  if (lpMsg == nullptr) {
    return 0;
  }
  Entry entry;
  if (touch(lpMsg->hwnd, "DispatchMessageA") == nullptr) {
    return 0;
  }
  return send(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

LRESULT DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  Entry entry;
  touch(hWnd, "DefWindowProcA");
  return defaultProcedure(hWnd, Msg, wParam, lParam);
}

short GetKeyState(int nVirtKey) {
  Entry entry;
  // The high bit makes the short negative, so callers may test either the sign or the bit 0x8000.
  return nVirtKey == VK_SHIFT && windowSystem().shiftDown ? static_cast<short>(0x8000) : 0;
}
