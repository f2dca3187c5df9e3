#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/rx/Subscriber.h"
#include "platform/rx/Subscription.h"
#include "platform/rx/detail/InlineFirstVector.h"

namespace rx::detail {

// The observer list shared by a subject and the observables taken from it. Emitting takes the current list by
// copying one shared pointer under the lock and marking the list as walked (no allocation), then runs the observers
// outside the lock, so handlers may emit again, subscribe or unsubscribe. Subscribing and unsubscribing change the
// list in place unless an emission is walking it; only then is it copied (copy on write). An unsubscribed entry is
// emptied where it stands and the empty entries are swept out once they are half the list, so that registering and
// unregistering many observers costs linear, not quadratic, time. An observer removed during an emission is skipped
// for the rest of it through its own isSubscribed() test. The first list lives inside the state (most subjects never
// meet an emission racing a change of their list, so they never need a second one), its first observer is kept inline
// while it is the only one, and a subscription detaches from the state without a callback of its own: a subject with
// one observer takes no heap block beyond the state's.
template <class T, class Mutex>
class SubjectState : public std::enable_shared_from_this<SubjectState<T, Mutex>>, public Detachable {
 public:
  struct Entry {
    std::uint64_t id;
    std::optional<Subscriber<T>> subscriber;  // empty: unsubscribed, not swept out yet
  };
  // The entries in subscription order, which is also ascending id order.
  struct List {
    InlineFirstVector<Entry> entries;
    std::size_t emptyEntries = 0;
    // The emissions walking this list now. Raised under the lock; lowered after the walk, outside the lock, with
    // release order, so that a writer reading 0 (acquire, under the lock) finds every walk of it finished.
    std::atomic<int> walkers{0};
  };
  // Ends a walk however the walk is left.
  struct WalkEnd {
    SubjectState& state;
    List& list;
    ~WalkEnd() { state.endWalk(list); }
  };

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
    writableList().entries.push_back(Entry{id, subscriber});
    liveObservers_.fetch_add(1, std::memory_order_relaxed);
    onRegistered(subscriber, true);
    lock.unlock();
    subscriber.subscription().add(std::weak_ptr<Detachable>(this->shared_from_this()), id);
  }

  // `beforeEmit()` runs under the lock before the list is taken (a behaviour subject stores its value there).
  template <class BeforeEmit>
  void onNext(const T& value, BeforeEmit beforeEmit) {
    std::shared_ptr<List> walked;
    {
      std::lock_guard<Mutex> lock(mutex_);
      if (finished_) {
        return;
      }
      beforeEmit();
      walked = currentList();
      walked->walkers.fetch_add(1, std::memory_order_relaxed);
    }
    const WalkEnd walkEnd{*this, *walked};
    for (const Entry& entry : walked->entries) {
      if (entry.subscriber) {
        entry.subscriber->onNext(value);
      }
    }
  }

  void finish(std::exception_ptr error) {
    // Taken out of the subject's list, so nobody writes to them while they are walked here, and the subject holds
    // none of its observers (nor what their handlers hold) any longer.
    InlineFirstVector<Entry> taken;
    {
      std::lock_guard<Mutex> lock(mutex_);
      if (finished_) {
        return;
      }
      finished_ = true;
      error_ = error;
      List& current = observers_ ? *observers_ : firstList_;
      if (current.walkers.load(std::memory_order_acquire) == 0) {
        taken.swap(current.entries);
        current.emptyEntries = 0;
      } else {
        // An emission walks the list (this end comes from inside a handler): it finishes on the list as it is.
        taken = current.entries;
        observers_ = std::make_shared<List>();
      }
      liveObservers_.store(0, std::memory_order_relaxed);
    }
    for (const Entry& entry : taken) {
      if (!entry.subscriber) {
        continue;
      }
      if (error) {
        entry.subscriber->onError(error);
      } else {
        entry.subscriber->onCompleted();
      }
    }
  }

  // Without the lock: the audio hook asks before each event.
  bool hasObservers() const { return liveObservers_.load(std::memory_order_relaxed) != 0; }

  Mutex& mutex() const { return mutex_; }

 private:
  // The current list, ready to be changed: itself when no emission walks it, otherwise a copy without the empty
  // entries that replaces it (the walkers finish on the old one). Under the lock.
  List& writableList() {
    List& current = observers_ ? *observers_ : firstList_;
    if (current.walkers.load(std::memory_order_acquire) != 0) {
      auto copy = std::make_shared<List>();
      copy->entries.reserve(current.entries.size() - current.emptyEntries);
      for (const Entry& entry : current.entries) {
        if (entry.subscriber) {
          copy->entries.push_back(entry);
        }
      }
      observers_ = std::move(copy);
      return *observers_;
    }
    return current;
  }

  // The list to walk, kept alive by the walk: the first list through the state that holds it (no allocation).
  std::shared_ptr<List> currentList() {
    return observers_ ? observers_ : std::shared_ptr<List>(this->shared_from_this(), &firstList_);
  }

  // A walk of the list ended. The first list, once a change replaced it, is emptied by its last walker (a list of
  // its own is freed with its last holder): the subscribers in it must not stay alive with the subject.
  void endWalk(List& list) {
    if (&list != &firstList_) {
      list.walkers.fetch_sub(1, std::memory_order_release);
      return;
    }
    InlineFirstVector<Entry> retired;  // destroyed after the lock is released, as in remove
    std::lock_guard<Mutex> lock(mutex_);
    if (list.walkers.fetch_sub(1, std::memory_order_acq_rel) == 1 && observers_) {
      retired.swap(firstList_.entries);
      firstList_.emptyEntries = 0;
    }
  }

  // A subscription that ended removes its subscriber. Unsubscribing thread.
  void detach(std::uint64_t id) override { remove(id); }

  void remove(std::uint64_t id) {
    // Destroyed after the lock is released: the handlers may hold what unsubscribes from this subject in turn.
    std::optional<Subscriber<T>> removed;
    std::lock_guard<Mutex> lock(mutex_);
    List& list = writableList();
    const auto byId = [](const Entry& entry, std::uint64_t wanted) { return entry.id < wanted; };
    const auto found = std::lower_bound(list.entries.begin(), list.entries.end(), id, byId);
    if (found == list.entries.end() || found->id != id || !found->subscriber) {
      return;
    }
    removed = std::move(found->subscriber);
    found->subscriber.reset();
    liveObservers_.fetch_sub(1, std::memory_order_relaxed);
    if (++list.emptyEntries * 2 > list.entries.size()) {
      list.entries.eraseIf([](const Entry& entry) { return !entry.subscriber; });
      list.emptyEntries = 0;
    }
  }

 protected:
  ~SubjectState() = default;

 private:
  mutable Mutex mutex_;
  // The current list: firstList_ until a change met a walk of it, then a list of its own.
  List firstList_;
  std::shared_ptr<List> observers_;
  std::uint64_t nextId_ = 0;
  // The subscribers registered and not removed; changed under the lock, read without it.
  std::atomic<std::size_t> liveObservers_{0};
  bool finished_ = false;
  std::exception_ptr error_;
};

}  // namespace rx::detail
