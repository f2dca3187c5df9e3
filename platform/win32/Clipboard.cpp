/*
 * Emulates the system clipboard inside the process, with one shared instance behind a mutex.
 * Writing takes a fixed order: open with a window, empty to make that window the owner, set the
 * data, close. The Headless_ functions reach the same state directly and need no open clipboard.
 */
#include "platform/win32/headless.h"

#include <cstring>
#include <map>
#include <mutex>

namespace {

// The process's one clipboard. Its blocks belong to it until it empties or replaces them.
struct Clipboard {
  std::mutex mutex;
  DWORD openingThread = 0;  // 0: closed
  HWND openWindow = nullptr;
  HWND owner = nullptr;
  bool heldElsewhere = false;
  std::map<UINT, HGLOBAL> data;

  // The mutex is not recursive, so this and freeData() take no lock; the caller must already hold
  // it.
  bool isOpenedByCaller() const { return openingThread != 0 && openingThread == GetCurrentThreadId(); }

  void freeData() {
    for (const auto& entry : data) {
      GlobalFree(entry.second);
    }
    data.clear();
  }

  // A block is live when it can be locked.
  static bool isLiveBlock(HANDLE handle) {
    if (GlobalLock(handle) == nullptr) {
      return false;
    }
    GlobalUnlock(handle);
    return true;
  }
};

Clipboard& clipboard() {
  static Clipboard instance;
  return instance;
}

}  // namespace

BOOL OpenClipboard(HWND hWndNewOwner) {
  if (hWndNewOwner != nullptr && !IsWindow(hWndNewOwner)) {
    return FALSE;
  }
  Clipboard& board = clipboard();
  std::lock_guard<std::mutex> lock(board.mutex);
  if (board.heldElsewhere || (board.openingThread != 0 && !board.isOpenedByCaller())) {
    return FALSE;
  }
  // The same thread may open again, which replaces openWindow. Opens are not counted, so one
  // CloseClipboard ends them all.
  board.openingThread = GetCurrentThreadId();
  board.openWindow = hWndNewOwner;
  return TRUE;
}

BOOL CloseClipboard() {
  Clipboard& board = clipboard();
  std::lock_guard<std::mutex> lock(board.mutex);
  if (!board.isOpenedByCaller()) {
    return FALSE;
  }
  // Owner and data outlive the close, so another thread can open the clipboard and read them
  // later.
  board.openingThread = 0;
  board.openWindow = nullptr;
  return TRUE;
}

BOOL EmptyClipboard() {
  Clipboard& board = clipboard();
  std::lock_guard<std::mutex> lock(board.mutex);
  if (!board.isOpenedByCaller()) {
    return FALSE;
  }
  board.freeData();
  // After OpenClipboard(nullptr) the owner becomes null here, and SetClipboardData then refuses.
  board.owner = board.openWindow;
  return TRUE;
}

// On success the block passes to the clipboard and the caller must not free it; on null it stays
// the caller's. Storing the same handle again skips the free, which would destroy the very block
// being stored.
HANDLE SetClipboardData(UINT uFormat, HANDLE hMem) {
  Clipboard& board = clipboard();
  std::lock_guard<std::mutex> lock(board.mutex);
  if (!board.isOpenedByCaller() || board.owner == nullptr || !Clipboard::isLiveBlock(hMem)) {
    return nullptr;
  }
  const auto previous = board.data.find(uFormat);
  if (previous != board.data.end() && previous->second != hMem) {
    GlobalFree(previous->second);
  }
  board.data[uFormat] = hMem;
  return hMem;
}

HANDLE GetClipboardData(UINT uFormat) {
  Clipboard& board = clipboard();
  std::lock_guard<std::mutex> lock(board.mutex);
  if (!board.isOpenedByCaller()) {
    return nullptr;
  }
  const auto found = board.data.find(uFormat);
  // The handle stays the clipboard's: the caller must not free it, and it dies when its format is
  // replaced or the clipboard emptied.
  return found == board.data.end() ? nullptr : found->second;
}

void Headless_SetClipboardHeldElsewhere(bool held) {
  Clipboard& board = clipboard();
  std::lock_guard<std::mutex> lock(board.mutex);
  board.heldElsewhere = held;
}

void Headless_SetClipboardText(LPCSTR text) {
  Clipboard& board = clipboard();
  std::lock_guard<std::mutex> lock(board.mutex);
  board.freeData();
  // The other program's window, which this process cannot know.
  board.owner = nullptr;
  if (text == nullptr) {
    return;
  }
  const std::size_t size = std::strlen(text) + 1;
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  if (block == nullptr) {
    return;
  }
  std::memcpy(GlobalLock(block), text, size);
  GlobalUnlock(block);
  board.data[CF_TEXT] = block;
}

bool Headless_GetClipboardText(std::string& text) {
  Clipboard& board = clipboard();
  std::lock_guard<std::mutex> lock(board.mutex);
  const auto found = board.data.find(CF_TEXT);
  if (found == board.data.end()) {
    return false;
  }
  const char* bytes = static_cast<const char*>(GlobalLock(found->second));
  const std::size_t size = GlobalSize(found->second);
  // The block may be larger than its text or hold no zero, so the length search stops at the
  // block's size.
  text.assign(bytes, strnlen(bytes, size));
  GlobalUnlock(found->second);
  return true;
}

void Headless_ResetClipboard() {
  {
    Clipboard& board = clipboard();
    std::lock_guard<std::mutex> lock(board.mutex);
    board.freeData();
    board.openingThread = 0;
    board.openWindow = nullptr;
    board.owner = nullptr;
    board.heldElsewhere = false;
  }
  Headless_SetGlobalAllocFails(false);
}
