#pragma once

#include <optional>
#include <stdexcept>

#include "platform/rx/EmptyError.h"

// Included by platform/rx/Observable.h.

namespace rx {

namespace detail {

template <class T>
struct BlockingOutcome {
  std::optional<T> first;
  std::size_t count = 0;
  std::exception_ptr error;
  bool completed = false;
};

inline void throwUnfinished() {
  throw std::logic_error("a blocking operator needs a stream that finishes while it is subscribed");
}

}  // namespace detail

// Subscribes, takes the first item and unsubscribes.
//
//   source:  --a--b--c--|      result: a
//   source:  -----|            throws EmptyError
//   source:  --x               rethrows x
template <class T>
T Observable<T>::blockingFirst() const {
  auto outcome = std::make_shared<detail::BlockingOutcome<T>>();
  Subscription lifetime;
  subscribe(Subscriber<T>(
      lifetime,
      [outcome, lifetime](const T& value) {
        if (!outcome->first) {
          outcome->first = value;
          lifetime.unsubscribe();
        }
      },
      [outcome](std::exception_ptr error) { outcome->error = std::move(error); },
      [outcome] { outcome->completed = true; }));
  lifetime.unsubscribe();
  if (outcome->first) {
    return *outcome->first;
  }
  if (outcome->error) {
    std::rethrow_exception(outcome->error);
  }
  if (!outcome->completed) {
    detail::throwUnfinished();
  }
  throw EmptyError();
}

// Subscribes and counts the items until completion.
//
//   source:  --a--b--c--|      result: 3
//   source:  --a--x            rethrows x
template <class T>
std::size_t Observable<T>::blockingCount() const {
  auto outcome = std::make_shared<detail::BlockingOutcome<T>>();
  Subscription lifetime;
  subscribe(Subscriber<T>(
      lifetime, [outcome](const T&) { ++outcome->count; },
      [outcome](std::exception_ptr error) { outcome->error = std::move(error); },
      [outcome] { outcome->completed = true; }));
  lifetime.unsubscribe();
  if (outcome->error) {
    std::rethrow_exception(outcome->error);
  }
  if (!outcome->completed) {
    detail::throwUnfinished();
  }
  return outcome->count;
}

}  // namespace rx
