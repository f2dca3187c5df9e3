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

template <class T>
class Subscriber;

// Builds a subscriber of T from handlers: onNext(const T&), onError(std::exception_ptr) or DefaultOnError,
// onCompleted() or NoOp. The handlers live in one heap block with the subscriber's state. Any thread.
template <class T, class N, class E = DefaultOnError, class C = NoOp>
Subscriber<T> makeSubscriber(Subscription lifetime, N onNext, E onError = {}, C onCompleted = {});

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
      : Subscriber(makeSubscriber<T>(std::move(lifetime), std::move(onNext), std::move(onError),
                                     std::move(onCompleted))) {}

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
    if (!handlers_->hasError()) {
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
    try {
      handlers_->completed();
    } catch (...) {
      unsubscribe();
      reportUnhandledError(std::current_exception());
      return;
    }
    unsubscribe();
  }

  // Any thread.
  bool isSubscribed() const { return lifetime_.isSubscribed(); }
  void unsubscribe() const { lifetime_.unsubscribe(); }
  const Subscription& subscription() const { return lifetime_; }

 private:
  template <class U, class N, class E, class C>
  friend Subscriber<U> makeSubscriber(Subscription lifetime, N onNext, E onError, C onCompleted);

  struct Handlers {
    virtual ~Handlers() = default;
    virtual void next(const T& value) = 0;
    virtual bool hasError() const = 0;
    virtual void error(std::exception_ptr error) = 0;
    virtual void completed() = 0;
    std::atomic<bool> stopped{false};
  };

  // The three handlers in one block (a subscription per mapping wire adds up: one block instead of four).
  template <class N, class E, class C>
  struct HandlersOf final : Handlers {
    HandlersOf(N n, E e, C c) : onNext(std::move(n)), onError(std::move(e)), onCompleted(std::move(c)) {}
    void next(const T& value) override { onNext(value); }
    bool hasError() const override {
      if constexpr (std::is_same_v<E, DefaultOnError>) {
        return false;
      } else if constexpr (std::is_same_v<E, OnError>) {
        return static_cast<bool>(onError);
      } else {
        return true;
      }
    }
    void error(std::exception_ptr error) override {
      if constexpr (!std::is_same_v<E, DefaultOnError>) {
        onError(std::move(error));
      }
    }
    void completed() override {
      if constexpr (std::is_same_v<C, OnCompleted>) {
        if (onCompleted) {
          onCompleted();
        }
      } else {
        onCompleted();
      }
    }
    N onNext;
    E onError;
    C onCompleted;
  };

  Subscriber(Subscription lifetime, std::shared_ptr<Handlers> handlers)
      : lifetime_(std::move(lifetime)), handlers_(std::move(handlers)) {}

  Subscription lifetime_;
  std::shared_ptr<Handlers> handlers_;
};

template <class T, class N, class E, class C>
Subscriber<T> makeSubscriber(Subscription lifetime, N onNext, E onError, C onCompleted) {
  using Handlers = typename Subscriber<T>::template HandlersOf<std::decay_t<N>, std::decay_t<E>, std::decay_t<C>>;
  return Subscriber<T>(std::move(lifetime),
                       std::make_shared<Handlers>(std::move(onNext), std::move(onError), std::move(onCompleted)));
}

}  // namespace rx
