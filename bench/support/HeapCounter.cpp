/*
 * Routes the replaced operator new and delete, in their plain, array, sized and nothrow forms,
 * through one allocate/release pair over malloc and free. That pair keeps a running total of
 * allocations and the live bytes and blocks, all in relaxed atomics, so each counter is exact but
 * a reader may see one updated before another.
 */
#include "bench/support/HeapCounter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

// The replaced operator delete frees what the replaced operator new took from malloc; GCC cannot see that pairing
// once it inlines them and warns wrongly.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

std::atomic<std::int64_t> allocations{0};
std::atomic<std::int64_t> liveBytes{0};
std::atomic<std::int64_t> liveBlocks{0};

void* allocate(std::size_t size) {
  // malloc(0) may return null, which would pass for exhausted memory below, while operator new
  // must give a real pointer even for size 0.
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) {
    throw std::bad_alloc();
  }
  allocations.fetch_add(1, std::memory_order_relaxed);
  // Adds the usable size, not the requested one, because release has only the pointer to work from
  // and must subtract the same amount.
  liveBytes.fetch_add(static_cast<std::int64_t>(malloc_usable_size(block)), std::memory_order_relaxed);
  liveBlocks.fetch_add(1, std::memory_order_relaxed);
  return block;
}

void release(void* block) noexcept {
  if (block != nullptr) {
    // The size has to be read before std::free, after which the block may no longer be examined.
    liveBytes.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(block)), std::memory_order_relaxed);
    liveBlocks.fetch_sub(1, std::memory_order_relaxed);
    std::free(block);
  }
}

}  // namespace

namespace bench {

std::int64_t allocationCount() { return allocations.load(std::memory_order_relaxed); }
std::int64_t liveHeapBytes() { return liveBytes.load(std::memory_order_relaxed); }
std::int64_t liveHeapBlocks() { return liveBlocks.load(std::memory_order_relaxed); }

}  // namespace bench

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* block) noexcept { release(block); }
void operator delete[](void* block) noexcept { release(block); }
void operator delete(void* block, std::size_t) noexcept { release(block); }
void operator delete[](void* block, std::size_t) noexcept { release(block); }
// The nothrow form may not let an exception out, so the bad_alloc becomes a null return.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* block, const std::nothrow_t&) noexcept { release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { release(block); }
