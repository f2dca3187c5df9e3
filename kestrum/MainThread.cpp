#include "kestrum/MainThread.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace kestrum {

namespace {

// 0: not recorded (no thread has that id).
std::atomic<DWORD> mainThreadId{0};

#ifndef NDEBUG
[[noreturn]] void abortOnWrongThread(const char* operation) {
  std::fprintf(stderr, "%s called on thread %lu, but it belongs to the main thread (%lu)\n", operation,
               static_cast<unsigned long>(GetCurrentThreadId()), static_cast<unsigned long>(mainThreadId.load()));
  std::fflush(stderr);
  std::abort();
}
#endif

}  // namespace

void recordMainThread() {
  DWORD none = 0;
  mainThreadId.compare_exchange_strong(none, GetCurrentThreadId());
}

bool isMainThread() { return GetCurrentThreadId() == mainThreadId.load(); }

#ifndef NDEBUG
void expectMainThread(const char* operation) {
  if (mainThreadId.load() != 0 && !isMainThread()) {
    abortOnWrongThread(operation);
  }
}
#endif

}  // namespace kestrum
