#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace rx {

namespace detail {
// A subscription's state and its children and callbacks; defined where they are used (Subscription.cpp).
struct SubscriptionState;
struct Entry;
struct SubscriptionAccess;

// A shared object that a subscription detaches itself from when it ends (a subject dropping an observer): cheaper than
// a callback that holds the object, which would take a heap block of its own for every subscription.
class Detachable {
 public:
  // Forgets what was registered under the key. Called once, on the unsubscribing thread, outside any lock of the
  // subscription.
  virtual void detach(std::uint64_t key) = 0;

 protected:
  ~Detachable() = default;
};
}  // namespace detail

// A shared handle to the lifetime of a subscription (or of a scheduled item, or of a worker). Copies share one
// state. It is composite: children and callbacks added to it are unsubscribed, or run, once when it is
// unsubscribed. Dropping a handle never unsubscribes: what keeps a subscription alive is its source (a subject's
// observer list, a run loop's queue), not the handle.
class Subscription {
 public:
  // A fresh subscription, subscribed. Any thread.
  Subscription();

  // Any thread. Cheap (one atomic load): sources test it before each item.
  bool isSubscribed() const;

  // Ends the subscription, then unsubscribes its children and runs its callbacks in the order they were added,
  // outside any lock, so they may unsubscribe or subscribe again. Idempotent: only the first call does anything.
  // Any thread, also from inside a handler of this very subscription.
  void unsubscribe() const;

  // The child is unsubscribed with this subscription; when this one has already ended, the child is unsubscribed at
  // once. Adding a subscription to itself is ignored. Any thread.
  void add(const Subscription& child) const;

  // The callback runs once when this subscription ends; at once (on the calling thread) when it has already
  // ended. A callback must not throw; one that does goes to the unhandled-error handler. Any thread.
  void add(std::function<void()> onUnsubscribe) const;

  // When this subscription ends, `from->detach(key)` runs once, unless `from` is gone by then; at once when it has
  // already ended. Any thread.
  void add(std::weak_ptr<detail::Detachable> from, std::uint64_t key) const;

  // Forgets a child added earlier without unsubscribing it (a finished inner stream). Any thread.
  void remove(const Subscription& child) const;

  // Identity: two handles are equal when they share one state.
  friend bool operator==(const Subscription& a, const Subscription& b) { return a.state_ == b.state_; }
  friend bool operator!=(const Subscription& a, const Subscription& b) { return a.state_ != b.state_; }
  friend bool operator<(const Subscription& a, const Subscription& b) {
    return std::less<const State*>()(a.state_.get(), b.state_.get());
  }

 private:
  using State = detail::SubscriptionState;
  friend struct detail::SubscriptionAccess;

  explicit Subscription(std::shared_ptr<State> state);
  // Ends a child, runs a callback or detaches, outside any lock.
  static void runEntry(detail::Entry& entry);

  std::shared_ptr<State> state_;
};

}  // namespace rx
