#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/rx/detail/SubscriptionState.h"

namespace rx {

// Marks "no error handler": an error then goes to the unhandled-error handler (default: terminate).
struct DefaultOnError {};

// The completion handler that does nothing.
struct NoOp {
  void operator()() const {}
};

namespace detail {

// The handlers of one subscriber, shared by its copies, which count themselves here: the last copy to go ends the
// handlers and what they hold (an observer list dropping an observer frees its captures, also while handles of its
// subscription live on). Where they live is up to the subclass: a block of their own, or the block of the
// subscription state. Any thread.
template <class T>
class Handlers {
 public:
  Handlers() = default;
  Handlers(const Handlers&) = delete;
  Handlers& operator=(const Handlers&) = delete;

  virtual void next(const T& value) = 0;
  virtual bool hasError() const = 0;
  virtual void error(std::exception_ptr error) = 0;
  virtual void completed() = 0;

  void retain() noexcept { copies_.fetch_add(1, std::memory_order_relaxed); }
  void release() noexcept {
    if (copies_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      dispose();
    }
  }

  // Set by the first onError or onCompleted.
  std::atomic<bool> stopped{false};

 protected:
  ~Handlers() = default;
  // Ends the handlers once no subscriber copy holds them.
  virtual void dispose() noexcept = 0;

 private:
  std::atomic<std::uint32_t> copies_{1};
};

// The three handlers side by side, as given: onNext(const T&); onError(std::exception_ptr), a std::function (which
// may be empty) or DefaultOnError; onCompleted(), a std::function (which may be empty) or NoOp. Typed, so that a
// handler costs no std::function and no heap block of its own.
template <class T, class N, class E, class C>
class HandlersOf : public Handlers<T> {
 public:
  HandlersOf(N onNext, E onError, C onCompleted)
      : onNext_(std::move(onNext)), onError_(std::move(onError)), onCompleted_(std::move(onCompleted)) {}

  void next(const T& value) override { onNext_(value); }
  bool hasError() const override {
    if constexpr (std::is_same_v<E, DefaultOnError>) {
      return false;
    } else if constexpr (std::is_same_v<E, std::function<void(std::exception_ptr)>>) {
      return static_cast<bool>(onError_);
    } else {
      return true;
    }
  }
  void error(std::exception_ptr error) override {
    if constexpr (!std::is_same_v<E, DefaultOnError>) {
      onError_(std::move(error));
    }
  }
  void completed() override {
    if constexpr (std::is_same_v<C, std::function<void()>>) {
      if (onCompleted_) {
        onCompleted_();
      }
    } else {
      onCompleted_();
    }
  }

 protected:
  ~HandlersOf() = default;

 private:
  N onNext_;
  E onError_;
  C onCompleted_;
};

// Handlers in a heap block of their own: for a subscriber whose lifetime it shares with others (an operator's
// upstream subscriber on the downstream's subscription).
template <class T, class N, class E, class C>
class SeparateHandlers final : public HandlersOf<T, N, E, C> {
 public:
  using HandlersOf<T, N, E, C>::HandlersOf;

 private:
  void dispose() noexcept override { delete this; }
};

// A subscription state and the handlers of its one subscriber in one heap block (made with std::make_shared): a
// subscription to a stream takes a single block. Handles of the subscription keep the block; the handlers end
// earlier, in place, with the last subscriber copy, which holds a handle itself and so outlives them.
template <class T, class N, class E, class C>
class SubscriptionWithHandlers final : public SubscriptionState {
 public:
  class InPlace final : public HandlersOf<T, N, E, C> {
   public:
    using HandlersOf<T, N, E, C>::HandlersOf;

   private:
    void dispose() noexcept override { std::destroy_at(this); }
  };

  SubscriptionWithHandlers(N onNext, E onError, C onCompleted)
      : handlers(std::move(onNext), std::move(onError), std::move(onCompleted)) {}
  // The handlers were ended by dispose().
  ~SubscriptionWithHandlers() {}

  union {
    InPlace handlers;
  };
};

}  // namespace detail

}  // namespace rx
