#pragma once

#include "platform/rx/detail/ItemCount.h"

// Included by platform/rx/Observable.h.

namespace rx {

// Everything but the first `count` items.
//
//   source:  --a--b--c--d--|
//   skip(1)
//   result:  -----b--c--d--|
template <class T>
Observable<T> Observable<T>::skip(std::size_t count) const {
  return create([source = *this, count](Subscriber<T> dest) {
    source.subscribe(detail::forwardingSubscriber<T>(
        dest.subscription(), dest, [dest, skipped = detail::ItemCount(0), count](const T& value) {
          std::size_t seen = skipped->load();
          while (seen < count) {
            if (skipped->compare_exchange_weak(seen, seen + 1)) {
              return;
            }
          }
          dest.onNext(value);
        }));
  });
}

}  // namespace rx
