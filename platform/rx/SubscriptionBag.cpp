/*
 * Collects subscriptions under a mutex and ends them outside it.
 */
#include "platform/rx/SubscriptionBag.h"

#include <algorithm>

namespace rx {

void SubscriptionBag::add(const Subscription& subscription) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Only add sweeps, so size() still counts a subscription that ended after the last add.
  subscriptions_.eraseIf([](const Subscription& s) { return !s.isSubscribed(); });
  if (std::find(subscriptions_.begin(), subscriptions_.end(), subscription) == subscriptions_.end()) {
    subscriptions_.push_back(subscription);
  }
}

void SubscriptionBag::unsubscribeAll() {
  detail::InlineFirstVector<Subscription> taken;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Swapped out because unsubscribing runs callbacks, and one that calls add on this bag would
    // lock the non-recursive mutex twice.
    taken.swap(subscriptions_);
  }
  for (const Subscription& subscription : taken) {
    subscription.unsubscribe();
  }
}

bool SubscriptionBag::empty() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return subscriptions_.size() == 0;
}

std::size_t SubscriptionBag::size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return subscriptions_.size();
}

}  // namespace rx
