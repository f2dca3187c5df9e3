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

  // Any thread.
  Observable<T> observable() const {
    return Observable<T>::create([state = state_](Subscriber<T> subscriber) {
      state->core->subscribe(subscriber, [&state](const Subscriber<T>& s, bool) {
        for (const T& value : state->values) {
          s.onNext(value);
        }
      });
    });
  }

  // Stores the value and emits it. The emitting thread (one at a time).
  void onNext(const T& value) const {
    State& state = *state_;
    state.core->onNext(value, [&state, &value] { state.values.push_back(value); });
  }

  // The emitting thread.
  void onError(std::exception_ptr error) const { state_->core->finish(std::move(error)); }
  void onCompleted() const { state_->core->finish(nullptr); }

  // Any thread.
  bool hasObservers() const { return state_->core->hasObservers(); }

 private:
  using Core = detail::SubjectState<T, std::recursive_mutex>;
  struct State {
    std::vector<T> values;  // guarded by core's lock
    std::shared_ptr<Core> core = std::make_shared<Core>();
  };
  std::shared_ptr<State> state_;
};

}  // namespace rx
