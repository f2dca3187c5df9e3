#pragma once

#include <exception>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/rx/Observable.h"
#include "platform/rx/detail/SubjectState.h"

namespace rx {

// A subject with a current value: every new observer receives the current value synchronously inside subscribe,
// then every later value. The hand-over runs under the subject's lock, so an emission on another thread cannot
// overtake it (that thread waits until the new observer has its value); the lock is recursive, so the observer may
// read the value or emit on this subject from inside. An observer must therefore not block. Copies share one
// state; otherwise as Subject.
template <class T>
class BehaviorSubject {
 public:
  explicit BehaviorSubject(T initial) : state_(std::make_shared<State>(std::move(initial))) {}

  // Allocates nothing. Any thread.
  Observable<T> observable() const { return Observable<T>(state_); }

  // The current value, read under the subject's lock. Any thread.
  T value() const {
    std::lock_guard<std::recursive_mutex> lock(state_->mutex());
    return state_->value;
  }

  // Stores the value and emits it. The emitting thread (one at a time).
  void onNext(const T& value) const {
    State& state = *state_;
    state.onNext(value, [&state, &value] { state.value = value; });
  }

  // The emitting thread.
  void onError(std::exception_ptr error) const { state_->finish(std::move(error)); }
  void onCompleted() const { state_->finish(nullptr); }

  // Any thread.
  bool hasObservers() const { return state_->hasObservers(); }

 private:
  using Core = detail::SubjectState<T, std::recursive_mutex>;
  // The observer list, the value, and what subscribing to the stream runs: one heap block.
  class State final : public Core, public detail::Producer<T> {
   public:
    explicit State(T initial) : value(std::move(initial)) {}
    T value;  // guarded by the core's lock

   private:
    void subscribe(Subscriber<T> subscriber) override {
      Core::subscribe(subscriber, [this](const Subscriber<T>& s, bool active) {
        if (active) {
          s.onNext(value);
        }
      });
    }
  };
  std::shared_ptr<State> state_;
};

}  // namespace rx
