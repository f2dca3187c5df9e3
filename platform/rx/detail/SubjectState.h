#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/rx/Subscriber.h"

namespace rx::detail {

// The observer list shared by a subject and the observables taken from it. The list is copied on write: emitting
// takes a snapshot by copying one shared pointer under the lock (no allocation) and runs the observers outside it,
// so handlers may emit again, subscribe or unsubscribe. An observer removed during an emission is skipped for the
// rest of it through its own isSubscribed() test.
template <class T, class Mutex>
class SubjectState : public std::enable_shared_from_this<SubjectState<T, Mutex>> {
 public:
  struct Entry {
    std::uint64_t id;
    Subscriber<T> subscriber;
  };
  using List = std::vector<Entry>;

  // Registers the subscriber. `onRegistered(subscriber, active)` runs under the lock right after registration (or,
  // on a finished subject, before the end is delivered): behaviour and replay subjects hand over their values there,
  // so no emission of another thread can come between.
  template <class OnRegistered>
  void subscribe(const Subscriber<T>& subscriber, OnRegistered onRegistered) {
    std::unique_lock<Mutex> lock(mutex_);
    if (finished_) {
      onRegistered(subscriber, false);
      const std::exception_ptr error = error_;
      lock.unlock();
      if (error) {
        subscriber.onError(error);
      } else {
        subscriber.onCompleted();
      }
      return;
    }
    const std::uint64_t id = nextId_++;
    auto list = std::make_shared<List>(*observers_);
    list->push_back(Entry{id, subscriber});
    observers_ = std::move(list);
    onRegistered(subscriber, true);
    lock.unlock();
    std::weak_ptr<SubjectState> weak = this->shared_from_this();
    subscriber.subscription().add([weak, id] {
      if (std::shared_ptr<SubjectState> state = weak.lock()) {
        state->remove(id);
      }
    });
  }

  // `beforeEmit()` runs under the lock before the snapshot is taken (a behaviour subject stores its value there).
  template <class BeforeEmit>
  void onNext(const T& value, BeforeEmit beforeEmit) {
    std::shared_ptr<const List> snapshot;
    {
      std::lock_guard<Mutex> lock(mutex_);
      if (finished_) {
        return;
      }
      beforeEmit();
      snapshot = observers_;
    }
    for (const Entry& entry : *snapshot) {
      entry.subscriber.onNext(value);
    }
  }

  void finish(std::exception_ptr error) {
    std::shared_ptr<const List> snapshot;
    {
      std::lock_guard<Mutex> lock(mutex_);
      if (finished_) {
        return;
      }
      finished_ = true;
      error_ = error;
      snapshot = std::exchange(observers_, std::make_shared<const List>());
    }
    for (const Entry& entry : *snapshot) {
      if (error) {
        entry.subscriber.onError(error);
      } else {
        entry.subscriber.onCompleted();
      }
    }
  }

  bool hasObservers() const {
    std::lock_guard<Mutex> lock(mutex_);
    return !observers_->empty();
  }

  Mutex& mutex() const { return mutex_; }

 private:
  void remove(std::uint64_t id) {
    std::lock_guard<Mutex> lock(mutex_);
    auto list = std::make_shared<List>();
    list->reserve(observers_->size());
    for (const Entry& entry : *observers_) {
      if (entry.id != id) {
        list->push_back(entry);
      }
    }
    observers_ = std::move(list);
  }

  mutable Mutex mutex_;
  std::shared_ptr<const List> observers_ = std::make_shared<const List>();
  std::uint64_t nextId_ = 0;
  bool finished_ = false;
  std::exception_ptr error_;
};

}  // namespace rx::detail
