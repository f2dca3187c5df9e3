#pragma once

#include "platform/rx/detail/ItemCount.h"

// Included by platform/rx/Observable.h.

namespace rx {

// The first `count` items, then completion; the source is unsubscribed right after the last item's completion.
//
//   source:  --a--b--c--d--
//   take(2)
//   result:  --a--b|
//
// take(0) completes at once without subscribing to the source.
template <class T>
Observable<T> Observable<T>::take(std::size_t count) const {
  return create([source = *this, count](Subscriber<T> dest) {
    if (count == 0) {
      dest.onCompleted();
      return;
    }
    source.subscribe(detail::forwardingSubscriber<T>(
        dest.subscription(), dest, [dest, remaining = detail::ItemCount(count)](const T& value) {
          std::size_t left = remaining->load();
          do {
            if (left == 0) {
              return;
            }
          } while (!remaining->compare_exchange_weak(left, left - 1));
          dest.onNext(value);
          if (left == 1) {
            dest.onCompleted();
          }
        }));
  });
}

}  // namespace rx
