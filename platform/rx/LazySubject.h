#pragma once

#include <atomic>
#include <memory>

#include "platform/rx/Observable.h"
#include "platform/rx/Subject.h"

namespace rx {

// A subject made on its first subscription: emitting before anyone ever subscribed does nothing and costs nothing,
// so an object with many observable settings that nobody watches holds no subject per setting. The subject, once
// made, is one heap block. Not copyable (it owns what it made); otherwise as Subject.
template <class T>
class LazySubject {
 public:
  LazySubject() = default;
  LazySubject(const LazySubject&) = delete;
  LazySubject& operator=(const LazySubject&) = delete;
  // Lets go of the subject; streams taken from it may keep it (they hear nothing more).
  ~LazySubject() {
    if (Made* made = made_.load(std::memory_order_acquire)) {
      const std::shared_ptr<Made> last = std::move(made->keptByOwner);
    }
  }

  // The stream; the first call makes the subject. Allocates nothing after the first call. Any thread (two first
  // calls racing make one subject).
  Observable<T> observable() const { return Observable<T>(std::shared_ptr<detail::Producer<T>>(made().keptByOwner)); }

  // Emits when the subject was made. The emitting thread (one at a time).
  void onNext(const T& value) const {
    if (Made* made = made_.load(std::memory_order_acquire)) {
      made->onNext(value, [] {});
    }
  }

  // Any thread.
  bool hasObservers() const {
    const Made* made = made_.load(std::memory_order_acquire);
    return made != nullptr && made->hasObservers();
  }

 private:
  // The subject's state holds the owner's share of itself, so that the owner needs no block (nor more than a
  // pointer) to keep it: written before the state is published, and let go of only by the owner's destructor.
  struct Made final : detail::PlainSubjectState<T> {
    std::shared_ptr<Made> keptByOwner;
  };

  Made& made() const {
    Made* existing = made_.load(std::memory_order_acquire);
    if (existing != nullptr) {
      return *existing;
    }
    auto fresh = std::make_shared<Made>();
    fresh->keptByOwner = fresh;
    if (made_.compare_exchange_strong(existing, fresh.get(), std::memory_order_acq_rel, std::memory_order_acquire)) {
      return *fresh;
    }
    fresh->keptByOwner.reset();  // another thread made it first; this one goes with `fresh`
    return *existing;
  }

  mutable std::atomic<Made*> made_{nullptr};
};

}  // namespace rx
