#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/rx/Subscription.h"
#include "platform/rx/UnhandledError.h"

namespace rx {

// Marks "no error handler": an error then goes to the unhandled-error handler (default: terminate).
struct DefaultOnError {};

// The completion handler that does nothing.
struct NoOp {
  void operator()() const {}
};

// An observer together with the subscription that bounds its life. Copies share the handlers and the
// subscription. Items arriving after the subscription ended are dropped. Which thread calls it is up to the
// source; a subscriber does not serialise calls coming from several threads.
template <class T>
class Subscriber {
 public:
  using Value = T;
  using OnNext = std::function<void(const T&)>;
  using OnError = std::function<void(std::exception_ptr)>;
  using OnCompleted = std::function<void()>;

  // An empty onError sends errors to the unhandled-error handler; an empty onCompleted ignores completion.
  Subscriber(Subscription lifetime, OnNext onNext, OnError onError = {}, OnCompleted onCompleted = {})
      : lifetime_(std::move(lifetime)),
        handlers_(std::make_shared<Handlers>(std::move(onNext), std::move(onError), std::move(onCompleted))) {}

  // Hands one item to the handler, unless the subscription has ended or the stream has stopped. An exception
  // escaping the handler drops that one item and goes to the unhandled-error handler; the subscriber stays
  // subscribed, so one bad item cannot silently stop a long-lived pipeline (the control drain, feedback).
  // Allocates nothing.
  void onNext(const T& value) const {
    if (!isSubscribed() || handlers_->stopped.load(std::memory_order_acquire)) {
      return;
    }
    try {
      handlers_->next(value);
    } catch (...) {
      reportUnhandledError(std::current_exception());
    }
  }

  // Ends the stream with an error: the error handler runs (or the unhandled-error handler when there is none),
  // then the subscription ends. Only the first of onError/onCompleted does anything.
  void onError(std::exception_ptr error) const {
    if (!isSubscribed() || handlers_->stopped.exchange(true)) {
      return;
    }
    if (!handlers_->error) {
      unsubscribe();
      reportUnhandledError(std::move(error));
      return;
    }
    try {
      handlers_->error(std::move(error));
    } catch (...) {
      unsubscribe();
      reportUnhandledError(std::current_exception());
      return;
    }
    unsubscribe();
  }

  // Ends the stream normally: the completion handler runs, then the subscription ends.
  void onCompleted() const {
    if (!isSubscribed() || handlers_->stopped.exchange(true)) {
      return;
    }
    if (handlers_->completed) {
      try {
        handlers_->completed();
      } catch (...) {
        unsubscribe();
        reportUnhandledError(std::current_exception());
        return;
      }
    }
    unsubscribe();
  }

  // Any thread.
  bool isSubscribed() const { return lifetime_.isSubscribed(); }
  void unsubscribe() const { lifetime_.unsubscribe(); }
  const Subscription& subscription() const { return lifetime_; }

 private:
  struct Handlers {
    Handlers(OnNext n, OnError e, OnCompleted c) : next(std::move(n)), error(std::move(e)), completed(std::move(c)) {}
    OnNext next;
    OnError error;
    OnCompleted completed;
    std::atomic<bool> stopped{false};
  };

  Subscription lifetime_;
  std::shared_ptr<Handlers> handlers_;
};

// Builds a subscriber of T from handlers: onNext(const T&), onError(std::exception_ptr) or DefaultOnError,
// onCompleted() or NoOp. Any thread.
template <class T, class N, class E = DefaultOnError, class C = NoOp>
Subscriber<T> makeSubscriber(Subscription lifetime, N onNext, E onError = {}, C onCompleted = {}) {
  typename Subscriber<T>::OnError error;
  if constexpr (!std::is_same_v<std::decay_t<E>, DefaultOnError>) {
    error = std::move(onError);
  }
  typename Subscriber<T>::OnCompleted completed;
  if constexpr (!std::is_same_v<std::decay_t<C>, NoOp>) {
    completed = std::move(onCompleted);
  }
  return Subscriber<T>(std::move(lifetime), std::move(onNext), std::move(error), std::move(completed));
}

}  // namespace rx
