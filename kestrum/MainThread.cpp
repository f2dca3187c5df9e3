#include "kestrum/MainThread.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace kestrum {

namespace {

// 0: not recorded (no thread has that id).
std::atomic<DWORD> mainThreadId{0};
std::atomic<DWORD> stateThreadId{0};

#ifndef NDEBUG
[[noreturn]] void abortOnWrongThread(const char* operation, const char* expected) {
  std::fprintf(stderr, "%s called on thread %lu, but it belongs to %s (main thread %lu, state thread %lu)\n",
               operation, static_cast<unsigned long>(GetCurrentThreadId()), expected,
               static_cast<unsigned long>(mainThreadId.load()), static_cast<unsigned long>(stateThreadId.load()));
  std::fflush(stderr);
  std::abort();
}
#endif

}  // namespace

void recordMainThread() {
  DWORD none = 0;
  mainThreadId.compare_exchange_strong(none, GetCurrentThreadId());
}

void recordStateThread() { stateThreadId.store(GetCurrentThreadId()); }

bool isMainThread() { return GetCurrentThreadId() == mainThreadId.load(); }

#ifndef NDEBUG
void expectMainThread(const char* operation) {
  if (mainThreadId.load() != 0 && !isMainThread()) {
    abortOnWrongThread(operation, "the main thread");
  }
}

void expectMainOrStateThread(const char* operation) {
  if (mainThreadId.load() != 0 && !isMainThread() && GetCurrentThreadId() != stateThreadId.load()) {
    abortOnWrongThread(operation, "the main thread or the host's state thread");
  }
}
#endif

}  // namespace kestrum
