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
namespace detail {

// What the inner subscribers of one subscription to a merge share.
struct MergeState {
  explicit MergeState(std::size_t sources) : active(sources) { inners.reserve(sources); }

  std::atomic<std::size_t> active;
  // The inner subscriptions by source, each added before its source is subscribed. Reserved, so that adding one
  // never moves those that an inner completion on another thread may be reading.
  std::vector<Subscription> inners;
};

}  // namespace detail

template <class T>
Observable<T> merge(std::vector<Observable<T>> sources) {
  return Observable<T>::create([sources = std::move(sources)](Subscriber<T> dest) {
    if (sources.empty()) {
      dest.onCompleted();
      return;
    }
    auto state = std::make_shared<detail::MergeState>(sources.size());
    for (std::size_t index = 0; index < sources.size(); ++index) {
      if (!dest.isSubscribed()) {
        return;
      }
      Subscriber<T> inner = makeSubscriber<T>(
          [dest](const T& value) { dest.onNext(value); },
          [dest](std::exception_ptr error) { dest.onError(std::move(error)); },
          [dest, state, index] {
            dest.subscription().remove(state->inners[index]);
            if (state->active.fetch_sub(1) == 1) {
              dest.onCompleted();
            }
          });
      state->inners.push_back(inner.subscription());
      dest.subscription().add(inner.subscription());
      sources[index].subscribe(std::move(inner));
    }
  });
}

template <class T, class... More>
Observable<T> merge(const Observable<T>& first, const More&... more) {
  return merge(std::vector<Observable<T>>{first, more...});
}

}  // namespace rx
