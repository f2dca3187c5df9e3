/*
 * Puts counting versions of malloc, free and their relatives in front of the C library's, each
 * handing the real work to a __libc_ entry point. When rt::isAudioThread() holds for the calling
 * thread, a request bumps one of two process-wide counters first. Both counters only grow, so a
 * caller compares readings taken before and after the work.
 */
#include "bench/support/AudioThreadMallocCounter.h"

#include <atomic>
#include <cstddef>

#include "platform/realtime/AudioThread.h"

// The C library's own entry points, which the replacements below hand the work to.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);
}

namespace {

// Constant-initialised, so allocations made before the program's constructors run already find it
// usable.
std::atomic<std::int64_t> mallocs{0};
std::atomic<std::int64_t> frees{0};

void countMalloc() {
  if (rt::isAudioThread()) {
    mallocs.fetch_add(1, std::memory_order_relaxed);
  }
}

void countFree(const void* block) {
  if (block != nullptr && rt::isAudioThread()) {
    frees.fetch_add(1, std::memory_order_relaxed);
  }
}

}  // namespace

extern "C" {

void* malloc(std::size_t size) {
  countMalloc();
  return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) {
  countMalloc();
  return __libc_calloc(count, size);
}

void* realloc(void* block, std::size_t size) {
  // Counts as a take plus a give-back: resizing a block adds 1 to both counters, realloc(nullptr,
  // 64) only to mallocs.
  countMalloc();
  countFree(block);
  return __libc_realloc(block, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) {
  countMalloc();
  return __libc_memalign(alignment, size);
}

void* memalign(std::size_t alignment, std::size_t size) {
  countMalloc();
  return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  countMalloc();
  void* block = __libc_memalign(alignment, size);
  // Failure is reported by the return value alone; *out is left untouched.
  if (block == nullptr) {
    return 12;  // ENOMEM
  }
  *out = block;
  return 0;
}

void free(void* block) {
  countFree(block);
  __libc_free(block);
}

}  // extern "C"

namespace bench {

std::int64_t audioThreadMallocs() { return mallocs.load(); }
std::int64_t audioThreadFrees() { return frees.load(); }

}  // namespace bench
