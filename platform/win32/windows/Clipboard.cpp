// The clipboard as another program uses it: the system's own, through the thread's clipboard calls.
#include "platform/win32/headless.h"

#include <cstring>
#include <string>

namespace {

// Opens the clipboard for the calling thread; another program may hold it for a moment.
bool openClipboard() {
  for (int attempt = 0; attempt < 50; ++attempt) {
    if (OpenClipboard(nullptr)) return true;
    Sleep(10);
  }
  return false;
}

}  // namespace

void Headless_SetClipboardText(LPCSTR text) {
  if (!openClipboard()) return;
  EmptyClipboard();
  if (text != nullptr) {
    const std::size_t size = std::strlen(text) + 1;
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    if (memory != nullptr) {
      std::memcpy(GlobalLock(memory), text, size);
      GlobalUnlock(memory);
      if (SetClipboardData(CF_TEXT, memory) == nullptr) GlobalFree(memory);
    }
  }
  CloseClipboard();
}

bool Headless_GetClipboardText(std::string& text) {
  if (!openClipboard()) return false;
  const HANDLE memory = GetClipboardData(CF_TEXT);
  const char* data = memory != nullptr ? static_cast<const char*>(GlobalLock(memory)) : nullptr;
  if (data != nullptr) {
    text.assign(data, strnlen(data, GlobalSize(memory)));
    GlobalUnlock(memory);
  }
  CloseClipboard();
  return data != nullptr;
}

void Headless_ResetClipboard() {
  Headless_SetClipboardText(nullptr);
}
