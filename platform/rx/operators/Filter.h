#pragma once

// Included by platform/rx/Observable.h.

namespace rx {

// Only the items the predicate accepts, synchronously on the emitting thread.
//
//   source:  --1--2--3--4--|
//   filter(even)
//   result:  -----2-----4--|
//
// When the predicate throws, that item is dropped and this subscription ends with the error.
template <class T>
template <class P>
Observable<T> Observable<T>::filter(P predicate) const {
  return create([source = *this, predicate](Subscriber<T> dest) {
    source.subscribe(detail::forwardingSubscriber<T>(dest.subscription(), dest, [dest, predicate](const T& value) {
      bool accepted = false;
      try {
        accepted = predicate(value);
      } catch (...) {
        dest.onError(std::current_exception());
        return;
      }
      if (accepted) {
        dest.onNext(value);
      }
    }));
  });
}

}  // namespace rx
