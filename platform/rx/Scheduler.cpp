/*
 * Turns calls on a worker into items in a run loop's queue. Posting goes through openQueue, which
 * holds the queue strongly for that one call; the overloads without a due time read the clock and
 * forward.
 */
#include "platform/rx/Scheduler.h"

#include <utility>

#include "platform/rx/detail/RunLoopQueue.h"

namespace rx {

Scheduler::Scheduler(std::weak_ptr<detail::RunLoopQueue> queue, std::shared_ptr<const std::function<TimePoint()>> now)
    : queue_(std::move(queue)), now_(std::move(now)) {}

Worker Scheduler::createWorker(Subscription lifetime) const { return Worker(*this, std::move(lifetime)); }

// The clock is owned jointly, unlike the queue, so it can still be read after the loop is gone.
TimePoint Scheduler::now() const { return (*now_)(); }

Worker::Worker(Scheduler scheduler, Subscription lifetime)
    : scheduler_(std::move(scheduler)), lifetime_(std::move(lifetime)) {}

TimePoint Worker::now() const { return scheduler_.now(); }

Subscription Worker::schedule(std::function<void()> action) const { return schedule(now(), std::move(action)); }

Subscription Worker::schedule(TimePoint due, std::function<void()> action) const {
  const std::shared_ptr<detail::RunLoopQueue> queue = openQueue();
  if (!queue) {
    // An ended handle tells the caller through isSubscribed() that nothing is pending.
    Subscription dropped;
    dropped.unsubscribe();
    return dropped;
  }
  return queue->schedule(due, lifetime_, std::move(action));
}

void Worker::post(std::function<void()> action) const { post(now(), std::move(action)); }

void Worker::post(TimePoint due, std::function<void()> action) const {
  if (const std::shared_ptr<detail::RunLoopQueue> queue = openQueue()) {
    queue->post(due, lifetime_, std::move(action));
  }
}

std::shared_ptr<detail::RunLoopQueue> Worker::openQueue() const {
  // The lifetime can still end after this test; the item carries it along, so dispatch drops the
  // item then.
  if (!lifetime_.isSubscribed()) {
    return nullptr;
  }
  return scheduler_.queue_.lock();
}

}  // namespace rx
