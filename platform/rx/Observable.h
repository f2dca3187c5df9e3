#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/rx/Clock.h"
#include "platform/rx/Coordination.h"
#include "platform/rx/Scheduler.h"
#include "platform/rx/Subscriber.h"
#include "platform/rx/Subscription.h"

namespace rx {

template <class T>
class Subject;
template <class T>
class BehaviorSubject;
template <class T>
class ReplaySubject;
template <class T>
class LazySubject;

namespace detail {

// What subscribing to an observable runs: a cold source's function, or a subject's registration (the subject's own
// state, so that taking a subject's stream allocates nothing). Observables share it. Any thread.
template <class T>
class Producer {
 public:
  virtual void subscribe(Subscriber<T> subscriber) = 0;

 protected:
  ~Producer() = default;
};

// A cold source's function; one heap block with its captures.
template <class T, class F>
class ProducerOf final : public Producer<T> {
 public:
  explicit ProducerOf(F function) : function_(std::move(function)) {}
  void subscribe(Subscriber<T> subscriber) override { function_(std::move(subscriber)); }

 private:
  F function_;
};

}  // namespace detail

// A stream of items of T. Observables are values: copies share the subscribe function. What runs on subscription,
// and on which thread items arrive, depends on the source: cold sources (create) run synchronously on the
// subscribing thread; subjects deliver on the thread that emits. Operators build new observables and subscribe to
// nothing until their result is subscribed; each subscription gets operator state of its own.
//
// Errors: an exception thrown by an operator's function drops that item and ends only that subscription with the
// error; an error reaching a subscriber without an error handler, or an exception escaping a final handler, goes
// to the unhandled-error handler (default: terminate).
template <class T>
class Observable {
 public:
  using Value = T;

  // A stream that never emits and never completes (a placeholder member until a real stream is assigned).
  Observable() = default;

  // A cold stream: `onSubscribe(Subscriber<T>)` runs for every subscription, on the subscribing thread, and emits
  // through the subscriber while `subscriber.isSubscribed()`. An exception escaping it is delivered as the stream's
  // error. It is kept as given, in one heap block.
  template <class F>
  static Observable create(F onSubscribe) {
    return Observable(std::make_shared<detail::ProducerOf<T, std::decay_t<F>>>(std::move(onSubscribe)));
  }

  // Subscribes; returns the subscriber's subscription (a handle: dropping it does not unsubscribe). Any thread.
  Subscription subscribe(Subscriber<T> subscriber) const {
    if (producer_ && subscriber.isSubscribed()) {
      try {
        producer_->subscribe(subscriber);
      } catch (...) {
        subscriber.onError(std::current_exception());
      }
    }
    return subscriber.subscription();
  }

  // Subscribes handlers: onNext(const T&); then either onError(std::exception_ptr) or onCompleted(); or onNext,
  // onError and onCompleted. Without an error handler an error goes to the unhandled-error handler. Any thread.
  template <class N>
  Subscription subscribe(N onNext) const {
    return subscribe(makeSubscriber<T>(std::move(onNext)));
  }
  template <class N, class E>
  Subscription subscribe(N onNext, E onErrorOrCompleted) const {
    if constexpr (std::is_invocable_v<E&, std::exception_ptr>) {
      return subscribe(makeSubscriber<T>(std::move(onNext), std::move(onErrorOrCompleted)));
    } else {
      return subscribe(makeSubscriber<T>(std::move(onNext), DefaultOnError{},
                                         std::move(onErrorOrCompleted)));
    }
  }
  template <class N, class E, class C>
  Subscription subscribe(N onNext, E onError, C onCompleted) const {
    return subscribe(makeSubscriber<T>(std::move(onNext), std::move(onError), std::move(onCompleted)));
  }

  // Operators; each header of platform/rx/operators describes one, with its marble diagram.
  template <class F>
  auto map(F function) const -> Observable<std::decay_t<std::invoke_result_t<F&, const T&>>>;
  template <class P>
  Observable filter(P predicate) const;
  Observable take(std::size_t count) const;
  template <class U>
  Observable takeUntil(Observable<U> trigger) const;
  Observable skip(std::size_t count) const;
  Observable observeOn(const Scheduler& scheduler) const;
  Observable observeOn(const OneWorkerCoordination& coordination) const;
  Observable observeOn(const ImmediateCoordination& coordination) const;
  Observable debounce(Duration quiet, const Scheduler& scheduler) const;
  template <class U, class Op>
  Observable<U> lift(Op op) const;

  // Self-test helpers for synchronous sources (they do not wait for other threads: a source that has not finished
  // when subscribe returns is a usage fault and throws std::logic_error). Subscribing thread.
  // The first item; throws EmptyError when the stream completes empty, rethrows the stream's error.
  T blockingFirst() const;
  // The number of items until completion; rethrows the stream's error.
  std::size_t blockingCount() const;

 private:
  template <class U>
  friend class Subject;
  template <class U>
  friend class BehaviorSubject;
  template <class U>
  friend class ReplaySubject;
  template <class U>
  friend class LazySubject;

  explicit Observable(std::shared_ptr<detail::Producer<T>> producer) : producer_(std::move(producer)) {}

  std::shared_ptr<detail::Producer<T>> producer_;
};

namespace detail {

// An upstream subscriber on `lifetime` that hands items to `onNext` and passes errors and completion on to `dest`.
template <class T, class U, class N>
Subscriber<T> forwardingSubscriber(Subscription lifetime, const Subscriber<U>& dest, N onNext) {
  return makeSubscriber<T>(
      std::move(lifetime), std::move(onNext), [dest](std::exception_ptr error) { dest.onError(std::move(error)); },
      [dest] { dest.onCompleted(); });
}

}  // namespace detail

}  // namespace rx

#include "platform/rx/operators/Blocking.h"
#include "platform/rx/operators/Debounce.h"
#include "platform/rx/operators/Filter.h"
#include "platform/rx/operators/Lift.h"
#include "platform/rx/operators/Map.h"
#include "platform/rx/operators/ObserveOn.h"
#include "platform/rx/operators/Skip.h"
#include "platform/rx/operators/Take.h"
#include "platform/rx/operators/TakeUntil.h"
