/*
 * Keeps one heap-allocated atomic counter shared between an owner and its holders; owner flag and
 * holder count change in single atomic steps, so exactly one destructor finds itself the last and
 * frees it.
 */
#include "tessaron/model/AliveToken.h"

namespace tessaron {

AliveToken::AliveToken() : counter_(new std::atomic<std::uint32_t>(0)), isOwner_(true) {}

AliveToken::AliveToken(const AliveToken& other) : counter_(other.counter_), isOwner_(false) {
  if (counter_) {
    // Relaxed order is enough: the token being copied keeps the counter from being freed
    // meanwhile.
    counter_->fetch_add(1, std::memory_order_relaxed);
  }
}

AliveToken::AliveToken(AliveToken&& other) noexcept : counter_(other.counter_), isOwner_(other.isOwner_) {
  // Without this the emptied token's destructor would give up the same role a second time.
  other.counter_ = nullptr;
  other.isOwner_ = false;
}

AliveToken::~AliveToken() {
  if (!counter_) {
    return;
  }
  if (isOwner_) {
    const std::uint32_t before = counter_->fetch_or(ownerGone, std::memory_order_acq_rel);
    if ((before & holderMask) == 0) {
      delete counter_;
    }
    return;
  }
  const std::uint32_t before = counter_->fetch_sub(1, std::memory_order_acq_rel);
  // The value before the subtraction decides: 0x80000001 means the owner is gone and this was the
  // last share, 0x80000002 that another holder remains, and 1 that the owner still needs the
  // counter.
  if (before == (ownerGone | 1u)) {
    delete counter_;
  }
}

bool AliveToken::isAlive() const {
  return counter_ && (counter_->load(std::memory_order_acquire) & ownerGone) == 0;
}

std::uint32_t AliveToken::holderCount() const {
  return counter_ ? counter_->load(std::memory_order_acquire) & holderMask : 0;
}

}  // namespace tessaron
