/*
 * One process-wide atomic holds the main thread's identity: it starts as noThread, is set at most
 * once, and is then compared with the identity of whichever thread asks.
 */
#include "kestrum/MainThread.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "kestrum/ThreadIdentity.h"

namespace kestrum {

namespace {

static_assert(std::atomic<ThreadIdentity>::is_always_lock_free, "any thread (the audio thread too) reads it");

std::atomic<ThreadIdentity> mainThread{noThread};

#ifndef NDEBUG
[[noreturn]] void abortOnWrongThread(const char* operation) {
  std::fprintf(stderr, "%s called on thread %llu, but it belongs to the main thread (%llu)\n", operation,
               static_cast<unsigned long long>(currentThreadIdentity()),
               static_cast<unsigned long long>(mainThread.load()));
  std::fflush(stderr);
  std::abort();
}
#endif

}  // namespace

void recordMainThread() {
  ThreadIdentity none = noThread;
  // The swap succeeds only while noThread is stored, so later calls, even from another thread,
  // change nothing.
  mainThread.compare_exchange_strong(none, currentThreadIdentity());
}

bool isMainThread() { return currentThreadIdentity() == mainThread.load(); }

#ifndef NDEBUG
void expectMainThread(const char* operation) {
  // Before anything is recorded isMainThread is false for every caller, so noThread has to be
  // ruled out first.
  if (mainThread.load() != noThread && !isMainThread()) {
    abortOnWrongThread(operation);
  }
}
#endif

}  // namespace kestrum
