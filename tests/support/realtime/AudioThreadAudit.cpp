/*
 * Counts heap use and blocking locks of audio-thread code. The counters are shared by the whole
 * process and only grow; an audit notes their values when it is made and reports the difference,
 * so 7 locks before and 9 now read as 2. Allocations and frees come in through sanitizer hooks
 * that stay installed, locks through a violation handler that is swapped in for the audit's
 * lifetime.
 */
#include "tests/support/realtime/AudioThreadAudit.h"

#include <atomic>
#include <cstddef>

// GCC names the sanitizers with macros, Clang (before 16) only as features.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TESSARON_AUDIT_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(TESSARON_AUDIT_SANITIZED)
#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#else
// GCC ships the sanitizer runtimes without their interface headers; this is the declaration of
// sanitizer/allocator_interface.h.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                          void (*free_hook)(const volatile void*));
#endif
#define TESSARON_AUDIT_COUNTS_ALLOCATIONS 1
#else
// Both heap counts then stay 0, so a test must ask countsAllocations() before it takes a zero as
// proof.
#define TESSARON_AUDIT_COUNTS_ALLOCATIONS 0
#endif

namespace {

std::atomic<std::int64_t> audioAllocations{0};
std::atomic<std::int64_t> audioFrees{0};
std::atomic<std::int64_t> audioLocks{0};
std::atomic<const char*> lastLock{""};

#if TESSARON_AUDIT_COUNTS_ALLOCATIONS
// Runs inside the allocator, so it must not allocate itself; it only bumps an atomic.
void countAllocation(const volatile void*, std::size_t) {
  if (rt::isAudioThread()) {
    audioAllocations.fetch_add(1, std::memory_order_relaxed);
  }
}

void countFree(const volatile void*) {
  if (rt::isAudioThread()) {
    audioFrees.fetch_add(1, std::memory_order_relaxed);
  }
}

// The sanitizers keep a few hook pairs and cannot remove one: installed once, they count only on marked threads.
void installHooksOnce() {
  // A static's initialiser runs on the first call only, so later audits reuse the same pair.
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(&countAllocation, &countFree) != 0;
  (void)installed;
}
#endif

// Only the pointer is kept, so the name must outlive the audit that reports it.
void countLock(const char* what) {
  audioLocks.fetch_add(1);
  lastLock.store(what);
}

}  // namespace

// The members are initialised in this order, so the lock baseline is read before the counting
// handler goes in.
AudioThreadAudit::AudioThreadAudit()
    : allocationsBefore_(audioAllocations.load()),
      freesBefore_(audioFrees.load()),
      locksBefore_(audioLocks.load()),
      previousHandler_(rt::setViolationHandler(&countLock)) {
#if TESSARON_AUDIT_COUNTS_ALLOCATIONS
  installHooksOnce();
#endif
}

AudioThreadAudit::~AudioThreadAudit() { rt::setViolationHandler(previousHandler_); }

bool AudioThreadAudit::countsAllocations() { return TESSARON_AUDIT_COUNTS_ALLOCATIONS != 0; }

std::int64_t AudioThreadAudit::allocations() const { return audioAllocations.load() - allocationsBefore_; }

std::int64_t AudioThreadAudit::frees() const { return audioFrees.load() - freesBefore_; }

std::int64_t AudioThreadAudit::locks() const { return audioLocks.load() - locksBefore_; }

std::string AudioThreadAudit::summary() const {
  std::string text = std::to_string(allocations()) + " allocations, " + std::to_string(frees()) + " frees, " +
                     std::to_string(locks()) + " blocking locks";
  // The last name is not cleared between audits; without this check, a clean audit could show the
  // lock of an earlier one.
  if (locks() > 0) {
    text += std::string(" (the last: ") + lastLock.load() + ")";
  }
  return text;
}
