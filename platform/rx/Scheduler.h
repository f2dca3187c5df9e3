#pragma once

#include <functional>
#include <memory>

#include "platform/rx/Clock.h"
#include "platform/rx/Subscription.h"

namespace rx {

namespace detail {
class RunLoopQueue;
}

class Worker;

// Creates workers that post to one run loop. Copies are cheap and refer to the same loop; a scheduler does not keep
// its loop alive (once the loop is gone, what is posted is dropped).
class Scheduler {
 public:
  explicit Scheduler(std::weak_ptr<detail::RunLoopQueue> queue, std::shared_ptr<const std::function<TimePoint()>> now);

  // A worker whose items live no longer than `lifetime`. Any thread.
  Worker createWorker(Subscription lifetime = {}) const;
  // The run loop's clock. Any thread.
  TimePoint now() const;

 private:
  friend class Worker;
  std::weak_ptr<detail::RunLoopQueue> queue_;
  std::shared_ptr<const std::function<TimePoint()>> now_;
};

// Posts actions to one run loop on behalf of one user. Unsubscribing the worker's lifetime cancels every item it
// posted that has not run yet.
class Worker {
 public:
  Worker(Scheduler scheduler, Subscription lifetime);

  // The run loop's clock. Any thread.
  TimePoint now() const;
  // Posts an action due now; the handle cancels it until it has run. Any thread.
  Subscription schedule(std::function<void()> action) const;
  // Posts an action due at `due`. Any thread.
  Subscription schedule(TimePoint due, std::function<void()> action) const;
  // Posts as schedule does, for actions that only the worker's end cancels: no handle is made. Any thread.
  void post(std::function<void()> action) const;
  void post(TimePoint due, std::function<void()> action) const;

  // Any thread.
  const Subscription& lifetime() const { return lifetime_; }
  const Scheduler& scheduler() const { return scheduler_; }

 private:
  // The loop, while it exists and this worker's lifetime lasts.
  std::shared_ptr<detail::RunLoopQueue> openQueue() const;

  Scheduler scheduler_;
  Subscription lifetime_;
};

}  // namespace rx
