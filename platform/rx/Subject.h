#pragma once

#include <exception>
#include <memory>
#include <mutex>

#include "platform/rx/Observable.h"
#include "platform/rx/detail/SubjectState.h"

namespace rx {

namespace detail {

// A plain subject's observer list, and what subscribing to its stream runs: one heap block.
template <class T>
class PlainSubjectState : public SubjectState<T, std::mutex>, public Producer<T> {
 public:
  void subscribe(Subscriber<T> subscriber) final {
    SubjectState<T, std::mutex>::subscribe(subscriber, [](const Subscriber<T>&, bool) {});
  }

 protected:
  ~PlainSubjectState() = default;
};

}  // namespace detail

// A hot stream without replay: every observer hears the items emitted after it subscribed, synchronously, on the
// emitting thread, in the order of subscription. Emitting allocates nothing. Copies share one state; observables
// taken from it keep that state alive, and once the subject is destroyed they simply hear nothing more (no
// completion). Subscribing and unsubscribing are safe from any thread while another thread emits; emissions
// themselves are not serialised (one emitting thread at a time).
template <class T>
class Subject {
 public:
  Subject() : state_(std::make_shared<State>()) {}

  // The stream of this subject. Allocates nothing. Any thread.
  Observable<T> observable() const { return Observable<T>(state_); }

  // A subscriber that forwards items, errors and completion to this subject (to subscribe it to another stream).
  // Any thread.
  Subscriber<T> subscriber() const {
    const Subject self = *this;
    return makeSubscriber<T>(
        [self](const T& value) { self.onNext(value); },
        [self](std::exception_ptr error) { self.onError(std::move(error)); }, [self] { self.onCompleted(); });
  }

  // Emits to the observers subscribed at this moment; an observer unsubscribed meanwhile is skipped. Re-entrant.
  // The emitting thread (one at a time).
  void onNext(const T& value) const {
    state_->onNext(value, [] {});
  }

  // End the stream for every observer; later subscribers get the same end at once. The emitting thread.
  void onError(std::exception_ptr error) const { state_->finish(std::move(error)); }
  void onCompleted() const { state_->finish(nullptr); }

  // Any thread (asked by the audio hook before each event).
  bool hasObservers() const { return state_->hasObservers(); }

 private:
  class State final : public detail::PlainSubjectState<T> {};
  std::shared_ptr<State> state_;
};

}  // namespace rx
