#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/realtime/Mutex.h"

#include "platform/rx/Clock.h"
#include "platform/rx/Subscription.h"

namespace rx::detail {

// One scheduled action: it runs when dispatched while both its own handle (if it has one) and its worker's lifetime
// are still subscribed; otherwise it is dropped without running.
struct RunLoopItem {
  TimePoint due;
  std::uint64_t sequence;
  std::optional<Subscription> handle;  // none: cancelled only with its worker
  Subscription workerLifetime;
  std::function<void()> action;
};

// The state of a run loop shared with its schedulers and workers (which hold it weakly, so pending items that
// capture a worker do not keep the loop alive). Items are ordered by due time, then by posting sequence.
class RunLoopQueue {
 public:
  explicit RunLoopQueue(std::shared_ptr<const std::function<TimePoint()>> now) : now_(std::move(now)) {}

  TimePoint now() const { return (*now_)(); }
  const std::shared_ptr<const std::function<TimePoint()>>& clock() const { return now_; }

  Subscription schedule(TimePoint due, const Subscription& workerLifetime, std::function<void()> action);
  // The same without a handle of its own (one heap block less per item).
  void post(TimePoint due, const Subscription& workerLifetime, std::function<void()> action);

  bool empty() const;
  TimePoint peekDue() const;
  std::uint64_t nextSequence() const;

  // Takes the first item off the queue when `take` accepts it; false when the queue is empty or it refused. `out`
  // is filled by moving, so that taking nothing allocates nothing.
  bool popFirstIf(const std::function<bool(const RunLoopItem&)>& take, std::optional<RunLoopItem>& out);
  // The same without waiting: false also when another thread holds the queue's lock now (audio thread).
  bool tryPopFirstIf(const std::function<bool(const RunLoopItem&)>& take, std::optional<RunLoopItem>& out);

  void clear();

 private:
  const std::shared_ptr<const std::function<TimePoint()>> now_;
  bool popLocked(const std::function<bool(const RunLoopItem&)>& take, std::optional<RunLoopItem>& out);
  void push(TimePoint due, std::optional<Subscription> handle, const Subscription& workerLifetime,
            std::function<void()> action);

  mutable rt::Mutex mutex_{"a run loop's queue"};
  std::vector<RunLoopItem> heap_;
  std::uint64_t nextSequence_ = 0;
};

// Runs a taken item unless it was cancelled; an escaping exception goes to the unhandled-error handler.
void runItem(RunLoopItem& item);

}  // namespace rx::detail
