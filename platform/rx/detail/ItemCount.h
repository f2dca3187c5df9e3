#pragma once

#include <atomic>
#include <cstddef>

namespace rx::detail {

// A count kept by an operator for one subscription (items skipped, items left), inside the subscription's handler
// rather than in a heap block of its own. Atomic, as items may arrive on several threads; movable only until the
// handler is in place (moving is not atomic).
class ItemCount {
 public:
  explicit ItemCount(std::size_t start) : value_(start) {}
  ItemCount(ItemCount&& other) noexcept : value_(other.value_.load(std::memory_order_relaxed)) {}
  ItemCount& operator=(ItemCount&&) = delete;

  std::atomic<std::size_t>* operator->() const { return &value_; }

 private:
  mutable std::atomic<std::size_t> value_;
};

}  // namespace rx::detail
