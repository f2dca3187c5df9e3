#pragma once

// Included by platform/rx/Observable.h.

namespace rx {

// Hands items, errors and completion over to a worker of `scheduler` (one worker per subscription), so they are
// delivered later, in order, on the thread that drives the scheduler's run loop. Unsubscribing drops whatever is
// still queued.
//
//   source:    --a--b-----|            (emitting thread)
//   observeOn(runLoop)
//   result:    -----a--b-----|         (run-loop thread, at its next dispatches)
template <class T>
Observable<T> Observable<T>::observeOn(const Scheduler& scheduler) const {
  return create([source = *this, scheduler](Subscriber<T> dest) {
    // The upstream has its own lifetime: its completion must not end `dest` before the queued items ran.
    Worker worker = scheduler.createWorker(dest.subscription());
    Subscriber<T> upstream = makeSubscriber<T>(
        [dest, worker](const T& value) { worker.post([dest, value] { dest.onNext(value); }); },
        [dest, worker](std::exception_ptr error) { worker.post([dest, error] { dest.onError(error); }); },
        [dest, worker] { worker.post([dest] { dest.onCompleted(); }); });
    dest.subscription().add(upstream.subscription());
    source.subscribe(std::move(upstream));
  });
}

// Same as observeOn(coordination.scheduler()).
template <class T>
Observable<T> Observable<T>::observeOn(const OneWorkerCoordination& coordination) const {
  return observeOn(coordination.scheduler());
}

// Handlers run on the emitting thread: the stream itself.
template <class T>
Observable<T> Observable<T>::observeOn(const ImmediateCoordination&) const {
  return *this;
}

}  // namespace rx
