#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <variant>

#include "platform/rx/Subscription.h"
#include "platform/rx/detail/InlineFirstVector.h"

// The state behind rx::Subscription handles. In a header of its own (not inside Subscription.cpp) because a
// subscriber with a lifetime of its own keeps its handlers in the same heap block as this state (Subscriber.h).

namespace rx::detail {

// A detachment from a shared object (see Subscription::add).
struct Detachment {
  std::weak_ptr<Detachable> from;
  std::uint64_t key = 0;
};

// What unsubscribing a subscription ends: a child subscription's state, a callback, or a detachment from a shared
// object; nothing only while it stands for no entry (a default or moved-from one). A variant: every subscription
// holds one, and the three side by side would double its size.
struct Entry {
  std::variant<std::monostate, std::shared_ptr<SubscriptionState>, std::function<void()>, Detachment> what;

  bool isChild(const std::shared_ptr<SubscriptionState>& state) const {
    const auto* child = std::get_if<std::shared_ptr<SubscriptionState>>(&what);
    return child != nullptr && *child == state;
  }
};

// The entries in the order they were added. Most subscriptions hold one entry (the source's removal), kept inside the
// state: a mapping holds dozens of subscriptions, and a separate block for each entry list would add up.
using Entries = InlineFirstVector<Entry>;

// One atomic word is the whole synchronisation: Open, Busy while one thread changes the entries, Ended for good. A
// mutex per subscription would weigh more than the rest of the state, and the entries are only ever held for a
// push, a swap or a removal (never while a callback runs), so a contender spins only briefly.
enum class Phase : std::uint8_t { Open, Busy, Ended };

struct SubscriptionState {
  std::atomic<Phase> phase{Phase::Open};
  Entries entries;

  // Takes the entries for this thread; false once the subscription has ended.
  bool claim() {
    Phase expected = Phase::Open;
    for (int spins = 0; !phase.compare_exchange_weak(expected, Phase::Busy, std::memory_order_acquire,
                                                     std::memory_order_relaxed);
         ++spins) {
      if (expected == Phase::Ended) {
        return false;
      }
      expected = Phase::Open;
      if (spins >= 64) {
        std::this_thread::yield();
      }
    }
    return true;
  }
  // Gives the entries back, the subscription open or ended.
  void release(Phase next) { phase.store(next, std::memory_order_release); }
};

// Makes a handle of a state made elsewhere (a subscriber's block that holds the state).
struct SubscriptionAccess {
  static Subscription handleOf(std::shared_ptr<SubscriptionState> state) { return Subscription(std::move(state)); }
};

}  // namespace rx::detail
