#pragma once

// Included by platform/rx/Observable.h.

namespace rx {

// Applies a custom operator: `op(downstream)` is called once per subscription with the downstream subscriber of U
// and returns the upstream subscriber of T, which is then subscribed to this observable. The operator keeps its
// per-subscription state in what it captures, and bounds it by the downstream subscription (for timers: a worker
// of a OneWorkerCoordination created on that subscription).
//
//   source:  --a--b--c--|
//   lift(op)
//   result:  whatever op makes of it
template <class T>
template <class U, class Op>
Observable<U> Observable<T>::lift(Op op) const {
  return Observable<U>::create([source = *this, op](Subscriber<U> dest) { source.subscribe(op(dest)); });
}

}  // namespace rx
