#include "platform/win32/win32.h"

#include <atomic>

DWORD GetCurrentThreadId() {
  // Numbered on first use; 0 is never handed out, since callers keep 0 for "no thread".
  static std::atomic<DWORD> lastId{0};
  thread_local const DWORD id = ++lastId;
  return id;
}
