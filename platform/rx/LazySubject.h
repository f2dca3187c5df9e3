#pragma once

#include <atomic>
#include <memory>

#include "platform/rx/Observable.h"
#include "platform/rx/Subject.h"

namespace rx {

// A subject made on its first subscription: emitting before anyone ever subscribed does nothing and costs nothing,
// so an object with many observable settings that nobody watches holds no subject per setting. Not copyable (it
// owns what it made); otherwise as Subject.
template <class T>
class LazySubject {
 public:
  LazySubject() = default;
  LazySubject(const LazySubject&) = delete;
  LazySubject& operator=(const LazySubject&) = delete;
  ~LazySubject() { delete made_.load(std::memory_order_acquire); }

  // The stream; the first call makes the subject. Any thread (two first calls racing make one subject).
  Observable<T> observable() const { return subject().observable(); }

  // Emits when the subject was made. The emitting thread (one at a time).
  void onNext(const T& value) const {
    if (const Subject<T>* subject = made_.load(std::memory_order_acquire)) {
      subject->onNext(value);
    }
  }

  // Any thread.
  bool hasObservers() const {
    const Subject<T>* subject = made_.load(std::memory_order_acquire);
    return subject != nullptr && subject->hasObservers();
  }

 private:
  const Subject<T>& subject() const {
    Subject<T>* existing = made_.load(std::memory_order_acquire);
    if (existing != nullptr) {
      return *existing;
    }
    auto fresh = std::make_unique<Subject<T>>();
    if (made_.compare_exchange_strong(existing, fresh.get(), std::memory_order_acq_rel, std::memory_order_acquire)) {
      return *fresh.release();
    }
    return *existing;  // another thread made it first
  }

  mutable std::atomic<Subject<T>*> made_{nullptr};
};

}  // namespace rx
