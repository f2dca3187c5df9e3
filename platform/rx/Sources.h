#pragma once

#include <functional>
#include <utility>

#include "platform/rx/Observable.h"

namespace rx {

// Completes at once without an item, on the subscribing thread.
//
//   result:  |
template <class T>
Observable<T> empty() {
  return Observable<T>::create([](Subscriber<T> subscriber) { subscriber.onCompleted(); });
}

// Emits the value, then completes, on the subscribing thread.
//
//   result:  a|
template <class T>
Observable<T> just(T value) {
  return Observable<T>::create([value = std::move(value)](Subscriber<T> subscriber) {
    subscriber.onNext(value);
    subscriber.onCompleted();
  });
}

// Calls the factory anew for every subscription (on the subscribing thread) and subscribes to what it returns; a
// factory that throws delivers the error. Gives each subscription state of its own.
template <class T>
Observable<T> defer(std::function<Observable<T>()> factory) {
  return Observable<T>::create(
      [factory = std::move(factory)](Subscriber<T> subscriber) { factory().subscribe(subscriber); });
}

}  // namespace rx
