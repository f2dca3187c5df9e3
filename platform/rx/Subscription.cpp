/*
 * Keeps a subscription's children, callbacks and detachments as one list of entries and runs them
 * once when it ends. Changes to the list happen between claim() and release(); a failed claim
 * means the subscription has ended, so the add overloads run the entry at once instead of storing
 * it. Entries run outside the claim.
 */
#include "platform/rx/Subscription.h"

#include <utility>

#include "platform/rx/UnhandledError.h"
#include "platform/rx/detail/SubscriptionState.h"

namespace rx {

using detail::Detachment;
using detail::Entries;
using detail::Entry;
using detail::Phase;

namespace {

void runGuarded(const std::function<void()>& callback) {
  try {
    callback();
  } catch (...) {
    reportUnhandledError(std::current_exception());
  }
}

}  // namespace

Subscription::Subscription() : state_(std::make_shared<State>()) {}

Subscription::Subscription(std::shared_ptr<State> state) : state_(std::move(state)) {}

bool Subscription::isSubscribed() const { return state_->phase.load(std::memory_order_acquire) != Phase::Ended; }

void Subscription::unsubscribe() const {
  Entries entries;
  if (!state_->claim()) {
    return;
  }
  // Taken out before the phase becomes Ended and run after it, so a callback that unsubscribes
  // this same subscription returns at once, and one that it adds runs immediately. Another
  // thread's unsubscribe can likewise return while these entries are still running.
  entries.swap(state_->entries);
  state_->release(Phase::Ended);
  for (Entry& entry : entries) {
    runEntry(entry);
  }
}

void Subscription::add(const Subscription& child) const {
  // Stored in its own list, the state would hold a shared pointer to itself.
  if (child.state_ == state_) {
    return;
  }
  if (state_->claim()) {
    state_->entries.push_back(Entry{child.state_});
    state_->release(Phase::Open);
    return;
  }
  child.unsubscribe();
}

void Subscription::add(std::function<void()> onUnsubscribe) const {
  if (state_->claim()) {
    state_->entries.push_back(Entry{std::move(onUnsubscribe)});
    state_->release(Phase::Open);
    return;
  }
  runGuarded(onUnsubscribe);
}

void Subscription::add(std::weak_ptr<detail::Detachable> from, std::uint64_t key) const {
  Entry entry{Detachment{std::move(from), key}};
  if (state_->claim()) {
    state_->entries.push_back(std::move(entry));
    state_->release(Phase::Open);
    return;
  }
  runEntry(entry);
}

void Subscription::remove(const Subscription& child) const {
  if (!state_->claim()) {
    return;
  }
  state_->entries.eraseIf([&child](const Entry& entry) { return entry.isChild(child.state_); });
  state_->release(Phase::Open);
}

void Subscription::runEntry(Entry& entry) {
  if (auto* child = std::get_if<std::shared_ptr<State>>(&entry.what)) {
    Subscription(std::move(*child)).unsubscribe();
  } else if (const auto* callback = std::get_if<std::function<void()>>(&entry.what)) {
    runGuarded(*callback);
  } else if (const auto* detachment = std::get_if<Detachment>(&entry.what)) {
    // The strong pointer keeps the object alive until detach returns.
    if (const std::shared_ptr<detail::Detachable> from = detachment->from.lock()) {
      from->detach(detachment->key);
    }
  }
}

}  // namespace rx
