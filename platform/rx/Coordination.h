#pragma once

#include "platform/rx/Scheduler.h"

namespace rx {

// Handlers of subscriptions made through it run on the thread that emits: observing on it changes nothing.
struct ImmediateCoordination {};

// Gives each subscription its own worker of one scheduler, bound to that subscription's lifetime (custom operators
// that batch items and flush them later build on it).
class OneWorkerCoordination {
 public:
  explicit OneWorkerCoordination(Scheduler scheduler) : scheduler_(std::move(scheduler)) {}

  // Any thread.
  Worker createWorker(const Subscription& lifetime) const { return scheduler_.createWorker(lifetime); }
  const Scheduler& scheduler() const { return scheduler_; }

 private:
  Scheduler scheduler_;
};

}  // namespace rx
