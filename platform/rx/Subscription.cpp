#include "platform/rx/Subscription.h"

#include <algorithm>
#include <utility>

#include "platform/rx/UnhandledError.h"

namespace rx {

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
  for (Entry& entry : entries) {
    if (entry.child) {
      Subscription(std::move(entry.child)).unsubscribe();
      continue;
    }
    try {
      entry.callback();
    } catch (...) {
      reportUnhandledError(std::current_exception());
    }
  }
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
  auto& entries = state_->entries;
  entries.erase(std::remove_if(entries.begin(), entries.end(),
                               [&child](const Entry& entry) { return entry.child == child.state_; }),
                entries.end());
}

}  // namespace rx
