#pragma once

// Included by platform/rx/Observable.h.

namespace rx {

// The source's items until the trigger's first item, which completes the result and unsubscribes the source and
// the trigger. The trigger is subscribed first, so a trigger that emits during subscription (a behaviour subject)
// ends the result before the source is subscribed. A trigger that completes without an item ends nothing; a
// trigger's error becomes the result's error.
//
//   source:  --a--b--c--d--
//   trigger: --------x-----
//   result:  --a--b--|
template <class T>
template <class U>
Observable<T> Observable<T>::takeUntil(Observable<U> trigger) const {
  return create([source = *this, trigger](Subscriber<T> dest) {
    // The trigger's completion forgets it, so it needs the handle before its handlers exist: a lifetime of its own.
    Subscription triggerLifetime;
    dest.subscription().add(triggerLifetime);
    trigger.subscribe(makeSubscriber<U>(
        triggerLifetime, [dest](const U&) { dest.onCompleted(); },
        [dest](std::exception_ptr error) { dest.onError(std::move(error)); },
        [dest, triggerLifetime] { dest.subscription().remove(triggerLifetime); }));
    if (!dest.isSubscribed()) {
      return;
    }
    source.subscribe(
        detail::forwardingSubscriber<T>(dest.subscription(), dest, [dest](const T& value) { dest.onNext(value); }));
  });
}

}  // namespace rx
