#pragma once

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

#include "platform/rx/Observable.h"

namespace rx {

// The items of all sources, in the order they arrive; the sources are subscribed in argument order (which fixes
// the delivery order when two sources are one event, and when sources deliver during subscription). Completes
// when every source has completed (at once for no source); the first error ends the whole stream.
//
//   a:       --1-----3--|
//   b:       ----2--------4--|
//   merge(a, b)
//   result:  --1-2---3----4--|
template <class T>
Observable<T> merge(std::vector<Observable<T>> sources) {
  return Observable<T>::create([sources = std::move(sources)](Subscriber<T> dest) {
    if (sources.empty()) {
      dest.onCompleted();
      return;
    }
    auto active = std::make_shared<std::atomic<std::size_t>>(sources.size());
    for (const Observable<T>& source : sources) {
      if (!dest.isSubscribed()) {
        return;
      }
      Subscription inner;
      dest.subscription().add(inner);
      source.subscribe(makeSubscriber<T>(
          inner, [dest](const T& value) { dest.onNext(value); },
          [dest](std::exception_ptr error) { dest.onError(std::move(error)); },
          [dest, active, inner] {
            dest.subscription().remove(inner);
            if (active->fetch_sub(1) == 1) {
              dest.onCompleted();
            }
          }));
    }
  });
}

template <class T, class... More>
Observable<T> merge(const Observable<T>& first, const More&... more) {
  return merge(std::vector<Observable<T>>{first, more...});
}

}  // namespace rx
