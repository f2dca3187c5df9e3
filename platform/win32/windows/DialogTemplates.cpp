// Which template a dialog was made from. Windows does not remember it, so a hook watches each dialog come to life:
// when it gets WM_INITDIALOG (before its own procedure does), it holds exactly the controls of its template, at the
// template's size. The templates of the module it was made from are read and the one that matches is noted.
#include "platform/win32/headless.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

namespace {

// What a template tells about the dialog made from it.
struct TemplateShape {
  int width = 0;  // dialog units
  int height = 0;
  std::vector<WORD> controlIds;  // in template order (the low word: ids of -1 are stored as 0xFFFF or 0xFFFFFFFF)
};

// Reads a template (DIALOG or DIALOGEX) of the resource's bytes; the layout is Win32's documented one.
class TemplateReader {
 public:
  explicit TemplateReader(const BYTE* start) : start(start), at(start) {}

  TemplateShape read() {
    TemplateShape shape;
    const bool extended = word(0) == 1 && word(2) == 0xFFFF;
    DWORD style = 0;
    if (extended) {
      skip(4 + 4 + 4);  // version and signature, help id, extended style
      style = dword();
    } else {
      style = dword();
      skip(4);  // extended style
    }
    const int count = nextWord();
    skip(4);  // x, y
    shape.width = static_cast<short>(nextWord());
    shape.height = static_cast<short>(nextWord());
    skipNameOrOrdinal();  // menu
    skipNameOrOrdinal();  // class
    skipString();         // caption
    if ((style & DS_SETFONT) != 0) {
      skip(extended ? 2 + 2 + 1 + 1 : 2);  // point size (and weight, italic, character set)
      skipString();
    }
    for (int i = 0; i < count; ++i) {
      alignToDword();
      skip(extended ? 4 + 4 + 4 : 4 + 4);  // (help id,) extended style and style, in either order
      skip(8);                             // x, y, width, height
      const WORD id = extended ? static_cast<WORD>(dword()) : nextWord();
      shape.controlIds.push_back(id);
      skipNameOrOrdinal();  // class
      skipNameOrOrdinal();  // text
      skip(nextWord());     // creation data
    }
    return shape;
  }

 private:
  WORD word(std::size_t offset) const {
    WORD value;
    std::copy_n(at + offset, sizeof value, reinterpret_cast<BYTE*>(&value));
    return value;
  }
  WORD nextWord() {
    const WORD value = word(0);
    at += 2;
    return value;
  }
  DWORD dword() {
    DWORD value;
    std::copy_n(at, sizeof value, reinterpret_cast<BYTE*>(&value));
    at += 4;
    return value;
  }
  void skip(std::size_t bytes) { at += bytes; }
  void skipString() {
    while (nextWord() != 0) {
    }
  }
  void skipNameOrOrdinal() {
    if (word(0) == 0xFFFF) {
      skip(4);
    } else {
      skipString();
    }
  }
  void alignToDword() { at = start + ((at - start + 3) & ~std::intptr_t{3}); }

  const BYTE* start;
  const BYTE* at;
};

struct Candidate {
  int id;
  TemplateShape shape;
};

BOOL CALLBACK collectDialogTemplate(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR found) {
  if (!IS_INTRESOURCE(name)) return TRUE;
  const HRSRC resource = FindResourceA(module, name, type);
  const HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (bytes != nullptr) {
    reinterpret_cast<std::vector<Candidate>*>(found)->push_back(
        {static_cast<int>(reinterpret_cast<ULONG_PTR>(name)), TemplateReader(static_cast<const BYTE*>(bytes)).read()});
  }
  return TRUE;
}

std::vector<WORD> controlIdsOf(HWND dialog) {
  std::vector<WORD> ids;
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    ids.push_back(static_cast<WORD>(GetDlgCtrlID(child)));
  }
  return ids;
}

bool madeFrom(HWND dialog, const TemplateShape& shape) {
  RECT size{0, 0, shape.width, shape.height};
  MapDialogRect(dialog, &size);
  RECT client;
  GetClientRect(dialog, &client);
  return size.right == client.right && size.bottom == client.bottom && controlIdsOf(dialog) == shape.controlIds;
}

// The id of the template of the module the dialog was made from that it matches; 0 when none does.
int matchingTemplate(HWND dialog) {
  const auto module = reinterpret_cast<HMODULE>(GetWindowLongPtrA(dialog, GWLP_HINSTANCE));
  std::vector<Candidate> candidates;
  EnumResourceNamesA(module, MAKEINTRESOURCEA(5) /* RT_DIALOG */, collectDialogTemplate,
                     reinterpret_cast<LONG_PTR>(&candidates));
  for (const Candidate& candidate : candidates) {
    if (madeFrom(dialog, candidate.shape)) return candidate.id;
  }
  return 0;
}

struct LiveDialog {
  HWND window;
  int templateId;
};

// The live dialogs of every watched thread, oldest first.
struct Registry {
  std::mutex mutex;
  std::vector<LiveDialog> dialogs;
};

Registry& registry() {
  static Registry instance;
  return instance;
}

LRESULT CALLBACK watchDialogs(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (message->message == WM_INITDIALOG) {
      const int id = matchingTemplate(message->hwnd);
      std::lock_guard<std::mutex> lock(registry().mutex);
      registry().dialogs.push_back({message->hwnd, id});
    } else if (message->message == WM_NCDESTROY) {
      std::lock_guard<std::mutex> lock(registry().mutex);
      std::vector<LiveDialog>& dialogs = registry().dialogs;
      dialogs.erase(std::remove_if(dialogs.begin(), dialogs.end(),
                                   [&](const LiveDialog& each) { return each.window == message->hwnd; }),
                    dialogs.end());
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The hook watches the calling thread's windows from then on (once per thread; the hook ends with the thread).
void watchDialogsOnThisThread() {
  thread_local const HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, watchDialogs, nullptr, GetCurrentThreadId());
  (void)hook;
}

// The program's first thread is watched from the start: the windows of a host and its plug-in live there.
[[maybe_unused]] const bool firstThreadWatched = (watchDialogsOnThisThread(), true);

HWND parentOrOwnerOf(HWND window) {
  return (GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD) != 0 ? GetParent(window) : GetWindow(window, GW_OWNER);
}

}  // namespace

int Headless_TemplateId(HWND dialog) {
  watchDialogsOnThisThread();
  std::lock_guard<std::mutex> lock(registry().mutex);
  for (const LiveDialog& each : registry().dialogs) {
    if (each.window == dialog) return each.templateId;
  }
  return 0;
}

std::vector<HWND> Headless_Dialogs(int templateId, HWND parentOrOwner) {
  watchDialogsOnThisThread();
  std::vector<LiveDialog> dialogs;
  {
    std::lock_guard<std::mutex> lock(registry().mutex);
    dialogs = registry().dialogs;
  }
  std::vector<HWND> found;
  for (const LiveDialog& each : dialogs) {
    if (each.templateId == templateId && (parentOrOwner == nullptr || parentOrOwnerOf(each.window) == parentOrOwner)) {
      found.push_back(each.window);
    }
  }
  return found;
}
