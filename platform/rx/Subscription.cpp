#include "platform/rx/Subscription.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/rx/UnhandledError.h"

namespace rx {

namespace {

// What unsubscribing a subscription ends: a child subscription's state, or a callback.
struct Entry {
  std::shared_ptr<detail::SubscriptionState> child;
  std::function<void()> callback;
};

// The entries in the order they were added. Most subscriptions hold one entry (the source's removal callback), kept
// inside the state: a mapping holds dozens of subscriptions, and a separate block for each entry list would add up.
// Further entries go to a vector.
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

}  // namespace

struct detail::SubscriptionState {
  std::atomic<bool> subscribed{true};
  std::mutex mutex;
  Entries entries;
};

Subscription::Subscription() : state_(std::make_shared<State>()) {}

Subscription::Subscription(std::shared_ptr<State> state) : state_(std::move(state)) {}

bool Subscription::isSubscribed() const { return state_->subscribed.load(std::memory_order_acquire); }

void Subscription::unsubscribe() const {
  Entries entries;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (!state_->subscribed.load(std::memory_order_relaxed)) {
      return;
    }
    state_->subscribed.store(false, std::memory_order_release);
    entries.swap(state_->entries);
  }
  entries.forEach([](Entry& entry) {
    if (entry.child) {
      Subscription(std::move(entry.child)).unsubscribe();
      return;
    }
    try {
      entry.callback();
    } catch (...) {
      reportUnhandledError(std::current_exception());
    }
  });
}

void Subscription::add(const Subscription& child) const {
  if (child.state_ == state_) {
    return;
  }
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (state_->subscribed.load(std::memory_order_relaxed)) {
      state_->entries.push_back(Entry{child.state_, {}});
      return;
    }
  }
  child.unsubscribe();
}

void Subscription::add(std::function<void()> onUnsubscribe) const {
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (state_->subscribed.load(std::memory_order_relaxed)) {
      state_->entries.push_back(Entry{nullptr, std::move(onUnsubscribe)});
      return;
    }
  }
  try {
    onUnsubscribe();
  } catch (...) {
    reportUnhandledError(std::current_exception());
  }
}

void Subscription::remove(const Subscription& child) const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->entries.removeIf([&child](const Entry& entry) { return entry.child == child.state_; });
}

}  // namespace rx
