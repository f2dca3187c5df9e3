#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/rx/rx.h"

namespace zorvantic::rx_operators {

namespace detail {

// One subscription's batch: the items collected so far, the downstream subscriber, the worker that runs the timed
// flush, and the handle of that flush. Shared by the upstream observer and the scheduled flush.
//
// The batch is locked: items may arrive on one thread (REAPER's audio hook) while the timed flush runs on another
// (the audio block of the plug-in), and a count flush may race a timed flush. Lists are emitted outside the lock.
template <class T, class Worker>
class OperatorState : public std::enable_shared_from_this<OperatorState<T, Worker>> {
 public:
  OperatorState(rx::Subscriber<std::vector<T>> downstream, Worker worker, int maxItemCount,
                std::chrono::nanoseconds waitTime)
      : downstream_(std::move(downstream)),
        worker_(std::move(worker)),
        maxItemCount_(maxItemCount),
        waitTime_(waitTime) {}

  // The first item of a batch schedules the timed flush; the item that makes the batch full flushes at once, on
  // the calling thread. So a maximum of 1 never flushes by count: such a batch always waits for its timer.
  // The emitting thread.
  void add(const T& item) {
    std::vector<T> fullBatch;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      items_.push_back(item);
      if (items_.size() == 1) {
        const std::uint64_t batch = ++batchNumber_;
        const auto due = worker_.now() + std::chrono::duration_cast<rx::Duration>(waitTime_);
        flushHandle_ = worker_.schedule(due, [self = this->shared_from_this(), batch] { self->flushByTime(batch); });
        return;
      }
      if (static_cast<std::int64_t>(items_.size()) != maxItemCount_) {
        return;
      }
      flushHandle_.unsubscribe();
      fullBatch.swap(items_);
    }
    emit(std::move(fullBatch));
  }

  // The pending batch is dropped with the stream; the error itself goes on. The emitting thread.
  void fail(std::exception_ptr error) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      items_.clear();
      flushHandle_.unsubscribe();
    }
    downstream_.onError(std::move(error));
  }

 private:
  // The worker's thread. A timer of a batch that was already flushed by count finds another batch (or none) and
  // leaves it alone.
  void flushByTime(std::uint64_t batch) {
    std::vector<T> items;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (batch != batchNumber_ || items_.empty()) {
        return;
      }
      items.swap(items_);
    }
    emit(std::move(items));
  }

  // A batch whose downstream has gone is discarded.
  void emit(std::vector<T> items) const {
    if (downstream_.isSubscribed()) {
      downstream_.onNext(items);
    }
  }

  const rx::Subscriber<std::vector<T>> downstream_;
  const Worker worker_;
  const std::int64_t maxItemCount_;
  const std::chrono::nanoseconds waitTime_;
  std::mutex mutex_;
  std::vector<T> items_;
  std::uint64_t batchNumber_ = 0;
  rx::Subscription flushHandle_;
};

// The operator applied with Observable::lift: given the downstream subscriber of lists of T, it returns the upstream
// subscriber of T.
template <class Coordination>
class Operator {
 public:
  Operator(int maxItemCount, std::chrono::nanoseconds waitTime, Coordination coordination)
      : maxItemCount_(maxItemCount), waitTime_(waitTime), coordination_(std::move(coordination)) {}

  // Once per subscription, on the subscribing thread.
  template <class T>
  rx::Subscriber<T> operator()(const rx::Subscriber<std::vector<T>>& downstream) const {
    // The worker lives as long as the downstream; the upstream has a lifetime of its own inside it, so that the
    // upstream's completion ends only the upstream and a pending batch still gets its timed flush.
    auto worker = coordination_.createWorker(downstream.subscription());
    rx::Subscription upstream;
    downstream.subscription().add(upstream);
    auto state = std::make_shared<OperatorState<T, decltype(worker)>>(downstream, std::move(worker), maxItemCount_,
                                                                      waitTime_);
    return rx::Subscriber<T>(
        std::move(upstream), [state](const T& item) { state->add(item); },
        [state](std::exception_ptr error) { state->fail(std::move(error)); }, [] {});
  }

 private:
  int maxItemCount_;
  std::chrono::nanoseconds waitTime_;
  Coordination coordination_;
};

}  // namespace detail

// Turns a stream of T into a stream of lists of T: after the first item of a batch it waits `waitTime` for more
// items and then emits them together as one list, on the thread of the coordination's worker; when `maxItemCount`
// items have come before that, it emits them at once, on the emitting thread. Errors are passed on (a pending batch
// is then dropped); completion is not: a pending batch still comes when its time is up, and the result never
// completes. Unsubscribing drops a pending batch.
//
//   source:        -a-b-c-----------d-e-f-g--|        (maxItemCount 4)
//   waitForSomeMoreItems(4, wait)
//   result:        -----------[abc]-------[defg]-      ([abc]: wait after a; [defg]: full at g)
//
// Use: source.lift<std::vector<T>>(waitForSomeMoreItems(1000, std::chrono::milliseconds(10), coordination)).
// `coordination` gives each subscription its own worker (rx::OneWorkerCoordination). Any thread.
template <class Coordination>
detail::Operator<Coordination> waitForSomeMoreItems(int maxItemCount, std::chrono::nanoseconds waitTime,
                                                    Coordination coordination) {
  return detail::Operator<Coordination>(maxItemCount, waitTime, std::move(coordination));
}

}  // namespace zorvantic::rx_operators
