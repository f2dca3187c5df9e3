#include "platform/rx/Subscription.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/rx/UnhandledError.h"

namespace rx {

// Named, not anonymous: the state below (a type with linkage) holds these, also when sources are compiled in batches.
namespace detail {

// What unsubscribing a subscription ends: a child subscription's state, a callback, or a detachment from a shared
// object (exactly one of them).
struct Entry {
  std::shared_ptr<detail::SubscriptionState> child;
  std::function<void()> callback;
  std::weak_ptr<Detachable> detachFrom;
  std::uint64_t key = 0;
};

// The entries in the order they were added. Most subscriptions hold one entry (the source's removal), kept inside the
// state: a mapping holds dozens of subscriptions, and a separate block for each entry list would add up. Further
// entries go to a vector.
class Entries {
 public:
  void push_back(Entry entry) {
    if (!first_) {
      first_ = std::move(entry);
    } else {
      more_.push_back(std::move(entry));
    }
  }

  template <typename Predicate>
  void removeIf(Predicate matches) {
    more_.erase(std::remove_if(more_.begin(), more_.end(), matches), more_.end());
    if (first_ && matches(*first_)) {
      first_.reset();
      // The first entry is the oldest: the next oldest takes its place, so that the order stays.
      if (!more_.empty()) {
        first_ = std::move(more_.front());
        more_.erase(more_.begin());
      }
    }
  }

  template <typename Visit>
  void forEach(Visit visit) {
    if (first_) visit(*first_);
    for (Entry& entry : more_) visit(entry);
  }

  void swap(Entries& other) {
    first_.swap(other.first_);
    more_.swap(other.more_);
  }

 private:
  std::optional<Entry> first_;  // empty only while more_ is
  std::vector<Entry> more_;
};

// One atomic word is the whole synchronisation: Open, Busy while one thread changes the entries, Ended for good. A
// mutex per subscription would weigh more than the rest of the state, and the entries are only ever held for a
// push, a swap or a removal (never while a callback runs), so a contender spins only briefly.
enum class Phase : std::uint8_t { Open, Busy, Ended };

}  // namespace detail

using detail::Entries;
using detail::Entry;
using detail::Phase;

struct detail::SubscriptionState {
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
  entries.swap(state_->entries);
  state_->release(Phase::Ended);
  entries.forEach([](Entry& entry) { runEntry(entry); });
}

void Subscription::add(const Subscription& child) const {
  if (child.state_ == state_) {
    return;
  }
  if (state_->claim()) {
    state_->entries.push_back(Entry{child.state_, {}, {}, 0});
    state_->release(Phase::Open);
    return;
  }
  child.unsubscribe();
}

void Subscription::add(std::function<void()> onUnsubscribe) const {
  if (state_->claim()) {
    state_->entries.push_back(Entry{nullptr, std::move(onUnsubscribe), {}, 0});
    state_->release(Phase::Open);
    return;
  }
  runGuarded(onUnsubscribe);
}

void Subscription::add(std::weak_ptr<detail::Detachable> from, std::uint64_t key) const {
  Entry entry{nullptr, {}, std::move(from), key};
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
  state_->entries.removeIf([&child](const Entry& entry) { return entry.child == child.state_; });
  state_->release(Phase::Open);
}

void Subscription::runEntry(Entry& entry) {
  if (entry.child) {
    Subscription(std::move(entry.child)).unsubscribe();
  } else if (entry.callback) {
    runGuarded(entry.callback);
  } else if (const std::shared_ptr<detail::Detachable> from = entry.detachFrom.lock()) {
    from->detach(entry.key);
  }
}

}  // namespace rx
