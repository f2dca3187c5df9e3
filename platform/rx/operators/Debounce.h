#pragma once

#include <cstdint>
#include <mutex>
#include <optional>

// Included by platform/rx/Observable.h.

namespace rx {

// Only the last item of each burst: every item restarts a timer of `quiet` on a worker of `scheduler` (one per
// subscription); when the timer runs out, the latest item is emitted on the run loop's thread. Completion first
// emits a pending item; an error drops it. Both travel through the worker, like the items.
//
//   source:  -a-b-c---------d------|
//   debounce(quiet)
//   result:  ---------c---------d--|      (c: quiet after c; d: at completion)
template <class T>
Observable<T> Observable<T>::debounce(Duration quiet, const Scheduler& scheduler) const {
  struct State {
    std::mutex mutex;
    std::optional<T> pending;
    std::uint64_t generation = 0;
  };
  return create([source = *this, quiet, scheduler](Subscriber<T> dest) {
    Worker worker = scheduler.createWorker(dest.subscription());
    auto state = std::make_shared<State>();
    const auto takePending = [state](bool onlyIfGeneration, std::uint64_t generation) {
      std::lock_guard<std::mutex> lock(state->mutex);
      std::optional<T> item;
      if (onlyIfGeneration && state->generation != generation) {
        return item;  // a later item restarted the timer
      }
      item.swap(state->pending);
      if (!onlyIfGeneration) {
        ++state->generation;  // the stream ends: no timer may emit any more
      }
      return item;
    };
    // The upstream has its own lifetime: its completion must not end `dest` before the pending item ran.
    Subscriber<T> upstream = makeSubscriber<T>(
        [dest, worker, state, quiet, takePending](const T& value) {
          std::uint64_t generation = 0;
          {
            std::lock_guard<std::mutex> lock(state->mutex);
            state->pending = value;
            generation = ++state->generation;
          }
          worker.post(worker.now() + quiet, [dest, generation, takePending] {
            if (std::optional<T> item = takePending(true, generation)) {
              dest.onNext(*item);
            }
          });
        },
        [dest, worker, takePending](std::exception_ptr error) {
          takePending(false, 0);
          worker.post([dest, error] { dest.onError(error); });
        },
        [dest, worker, takePending] {
          worker.post([dest, takePending] {
            if (std::optional<T> item = takePending(false, 0)) {
              dest.onNext(*item);
            }
            dest.onCompleted();
          });
        });
    dest.subscription().add(upstream.subscription());
    source.subscribe(std::move(upstream));
  });
}

}  // namespace rx
