#pragma once

#include <optional>

// Included by platform/rx/Observable.h.

namespace rx {

// Each item through a function, synchronously on the emitting thread.
//
//   source:  --1--2--3--|
//   map(x*10)
//   result:  --10-20-30-|
//
// When the function throws, that item is dropped and this subscription ends with the error (other subscribers of
// the source go on).
template <class T>
template <class F>
auto Observable<T>::map(F function) const -> Observable<std::decay_t<std::invoke_result_t<F&, const T&>>> {
  using U = std::decay_t<std::invoke_result_t<F&, const T&>>;
  return Observable<U>::create([source = *this, function](Subscriber<U> dest) {
    source.subscribe(detail::forwardingSubscriber<T>(dest.subscription(), dest, [dest, function](const T& value) {
      std::optional<U> mapped;
      try {
        mapped.emplace(function(value));
      } catch (...) {
        dest.onError(std::current_exception());
        return;
      }
      dest.onNext(*mapped);
    }));
  });
}

}  // namespace rx
