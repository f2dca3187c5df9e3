#pragma once

#include <exception>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/rx/Observable.h"
#include "platform/rx/detail/SubjectState.h"

namespace rx {

// A subject that replays every value emitted so far to each new observer, synchronously inside subscribe, then
// delivers the later ones; a finished subject replays, then ends. Replay and registration are one step under the
// subject's (recursive) lock, so a subscription racing an emission on another thread gets that value exactly once.
// Emitting stores the value (it allocates). Copies share one state; otherwise as Subject.
template <class T>
class ReplaySubject {
 public:
  ReplaySubject() : state_(std::make_shared<State>()) {}

  // Allocates nothing. Any thread.
  Observable<T> observable() const { return Observable<T>(state_); }

  // Stores the value and emits it. The emitting thread (one at a time).
  void onNext(const T& value) const {
    State& state = *state_;
    state.onNext(value, [&state, &value] { state.values.push_back(value); });
  }

  // The emitting thread.
  void onError(std::exception_ptr error) const { state_->finish(std::move(error)); }
  void onCompleted() const { state_->finish(nullptr); }

  // Any thread.
  bool hasObservers() const { return state_->hasObservers(); }

 private:
  using Core = detail::SubjectState<T, std::recursive_mutex>;
  // The observer list, the values, and what subscribing to the stream runs: one heap block.
  class State final : public Core, public detail::Producer<T> {
   public:
    std::vector<T> values;  // guarded by the core's lock

   private:
    void subscribe(Subscriber<T> subscriber) override {
      Core::subscribe(subscriber, [this](const Subscriber<T>& s, bool) {
        for (const T& value : values) {
          s.onNext(value);
        }
      });
    }
  };
  std::shared_ptr<State> state_;
};

}  // namespace rx
