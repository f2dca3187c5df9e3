#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/rx/Subscription.h"
#include "platform/rx/UnhandledError.h"
#include "platform/rx/detail/SubscriberHandlers.h"

namespace rx {

template <class T>
class Subscriber;

// Builds a subscriber of T with a subscription of its own from handlers: onNext(const T&), onError(std::exception_ptr)
// or DefaultOnError, onCompleted() or NoOp. The handlers and the subscription's state take one heap block together.
// Any thread.
template <class T, class N, class E = DefaultOnError, class C = NoOp>
Subscriber<T> makeSubscriber(N onNext, E onError = {}, C onCompleted = {});

// The same on a given lifetime (shared with others, such as an operator's downstream subscription): the handlers
// take one heap block.
template <class T, class N, class E = DefaultOnError, class C = NoOp>
Subscriber<T> makeSubscriber(Subscription lifetime, N onNext, E onError = {}, C onCompleted = {});

// An observer together with the subscription that bounds its life. Copies share the handlers and the
// subscription; the handlers, and what they hold, go with the last copy. Items arriving after the subscription
// ended are dropped. Which thread calls it is up to the source; a subscriber does not serialise calls coming from
// several threads.
template <class T>
class Subscriber {
 public:
  using Value = T;
  using OnNext = std::function<void(const T&)>;
  using OnError = std::function<void(std::exception_ptr)>;
  using OnCompleted = std::function<void()>;

  // Handlers as makeSubscriber takes them; also std::function values, where an empty onError sends errors to the
  // unhandled-error handler and an empty onCompleted ignores completion.
  template <class N, class E = DefaultOnError, class C = NoOp>
  Subscriber(Subscription lifetime, N onNext, E onError = {}, C onCompleted = {})
      : Subscriber(makeSubscriber<T>(std::move(lifetime), std::move(onNext), std::move(onError),
                                     std::move(onCompleted))) {}

  Subscriber(const Subscriber& other) : lifetime_(other.lifetime_), handlers_(other.handlers_) {
    if (handlers_ != nullptr) {
      handlers_->retain();
    }
  }
  Subscriber(Subscriber&& other) noexcept
      : lifetime_(std::move(other.lifetime_)), handlers_(std::exchange(other.handlers_, nullptr)) {}
  Subscriber& operator=(Subscriber other) noexcept {
    std::swap(lifetime_, other.lifetime_);
    std::swap(handlers_, other.handlers_);
    return *this;
  }
  // Releases the handlers while the subscription is still held: handlers in the subscription's block need it.
  ~Subscriber() {
    if (handlers_ != nullptr) {
      handlers_->release();
    }
  }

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
  friend Subscriber<U> makeSubscriber(N onNext, E onError, C onCompleted);
  template <class U, class N, class E, class C>
  friend Subscriber<U> makeSubscriber(Subscription lifetime, N onNext, E onError, C onCompleted);

  // Takes over the one count that fresh handlers start with. The handlers come first, so that the public constructor
  // (a template) cannot take this call.
  Subscriber(detail::Handlers<T>* handlers, Subscription lifetime) noexcept
      : lifetime_(std::move(lifetime)), handlers_(handlers) {}

  Subscription lifetime_;
  detail::Handlers<T>* handlers_;
};

template <class T, class N, class E, class C>
Subscriber<T> makeSubscriber(N onNext, E onError, C onCompleted) {
  using Block = detail::SubscriptionWithHandlers<T, std::decay_t<N>, std::decay_t<E>, std::decay_t<C>>;
  auto block = std::make_shared<Block>(std::move(onNext), std::move(onError), std::move(onCompleted));
  detail::Handlers<T>* handlers = &block->handlers;
  return Subscriber<T>(handlers, detail::SubscriptionAccess::handleOf(std::move(block)));
}

template <class T, class N, class E, class C>
Subscriber<T> makeSubscriber(Subscription lifetime, N onNext, E onError, C onCompleted) {
  using Handlers = detail::SeparateHandlers<T, std::decay_t<N>, std::decay_t<E>, std::decay_t<C>>;
  return Subscriber<T>(new Handlers(std::move(onNext), std::move(onError), std::move(onCompleted)), std::move(lifetime));
}

}  // namespace rx
