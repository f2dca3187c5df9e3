#pragma once

#include <boost/optional.hpp>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/rx/rx.h"

namespace zorvantic::rx_operators {

namespace detail {

// The operator applied with Observable::lift; each subscription remembers its own first item.
template <class Equality>
class FilterLikeFirstOperator {
 public:
  explicit FilterLikeFirstOperator(Equality equality) : equality_(std::move(equality)) {}

  // Once per subscription, on the subscribing thread.
  template <class T>
  rx::Subscriber<T> operator()(const rx::Subscriber<T>& downstream) const {
    struct State {
      std::mutex mutex;
      boost::optional<T> first;
    };
    auto state = std::make_shared<State>();
    return rx::Subscriber<T>(
        downstream.subscription(),
        [downstream, state, equality = equality_](const T& item) {
          bool passes = false;
          try {
            std::lock_guard<std::mutex> lock(state->mutex);
            if (!state->first) {
              state->first = item;
              passes = true;
            } else {
              passes = equality(*state->first, item);
            }
          } catch (...) {
            downstream.onError(std::current_exception());
            return;
          }
          if (passes) {
            downstream.onNext(item);
          }
        },
        [downstream](std::exception_ptr error) { downstream.onError(std::move(error)); },
        [downstream] { downstream.onCompleted(); });
  }

 private:
  Equality equality_;
};

}  // namespace detail

// Passes the first item, and after it only the items that `equality(first, item)` accepts; the others are
// dropped. The first item is remembered for the life of the subscription. An equality that throws ends the
// subscription with its error. Items may arrive on several threads; each is judged under the subscription's lock and
// passed on outside it.
//
//   source:  --a1--b1--a2--c1--a3--|
//   filterLikeFirst(sameLetter)
//   result:  --a1------a2------a3--|
//
// Use: source.lift<T>(filterLikeFirst(equality)). Any thread.
template <class Equality>
detail::FilterLikeFirstOperator<Equality> filterLikeFirst(Equality equality) {
  return detail::FilterLikeFirstOperator<Equality>(std::move(equality));
}

}  // namespace zorvantic::rx_operators
