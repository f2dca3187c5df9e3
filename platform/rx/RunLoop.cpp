/*
 * Runs timed actions on the thread that calls the dispatch methods, while other threads may add to
 * the same mutex-guarded heap. An action enters through schedule or post, waits in the heap by due
 * time, and is moved out under the lock by one of the pop methods. runItem then calls it with the
 * lock released, so an action can itself post to the loop.
 */
#include "platform/rx/RunLoop.h"

#include <algorithm>
#include <utility>

#include "platform/rx/UnhandledError.h"

namespace rx {

namespace detail {

namespace {

// Heap order: the item that must run first sits on top.
bool runsLater(const RunLoopItem& a, const RunLoopItem& b) {
  // Equal due times fall back to posting order: of two items due at 5 with sequences 1 and 2,
  // sequence 1 runs first.
  if (a.due != b.due) {
    return a.due > b.due;
  }
  return a.sequence > b.sequence;
}

}  // namespace

Subscription RunLoopQueue::schedule(TimePoint due, const Subscription& workerLifetime, std::function<void()> action) {
  // The item's copy and the returned one are the same subscription. Cancelling leaves the item in
  // the heap, still counted by empty and peekDue, until runItem skips it.
  Subscription handle;
  push(due, handle, workerLifetime, std::move(action));
  return handle;
}

void RunLoopQueue::post(TimePoint due, const Subscription& workerLifetime, std::function<void()> action) {
  push(due, std::nullopt, workerLifetime, std::move(action));
}

void RunLoopQueue::push(TimePoint due, std::optional<Subscription> handle, const Subscription& workerLifetime,
                        std::function<void()> action) {
  std::lock_guard<rt::Mutex> lock(mutex_);
  heap_.push_back(RunLoopItem{due, nextSequence_++, std::move(handle), workerLifetime, std::move(action)});
  std::push_heap(heap_.begin(), heap_.end(), runsLater);
}

bool RunLoopQueue::empty() const {
  std::lock_guard<rt::Mutex> lock(mutex_);
  return heap_.empty();
}

TimePoint RunLoopQueue::peekDue() const {
  std::lock_guard<rt::Mutex> lock(mutex_);
  return heap_.empty() ? TimePoint::max() : heap_.front().due;
}

std::uint64_t RunLoopQueue::nextSequence() const {
  std::lock_guard<rt::Mutex> lock(mutex_);
  return nextSequence_;
}

bool RunLoopQueue::popFirstIf(const std::function<bool(const RunLoopItem&)>& take, std::optional<RunLoopItem>& out) {
  std::lock_guard<rt::Mutex> lock(mutex_);
  return popLocked(take, out);
}

bool RunLoopQueue::tryPopFirstIf(const std::function<bool(const RunLoopItem&)>& take,
                                 std::optional<RunLoopItem>& out) {
  std::unique_lock<rt::Mutex> lock(mutex_, std::try_to_lock);
  // A contended mutex gives false, just as an empty queue does, so the caller never waits and the
  // item stays for a later call.
  return lock.owns_lock() && popLocked(take, out);
}

bool RunLoopQueue::popLocked(const std::function<bool(const RunLoopItem&)>& take, std::optional<RunLoopItem>& out) {
  // The predicate sees just the top item and runs with the mutex held, so it must not call back
  // into the queue.
  if (heap_.empty() || !take(heap_.front())) {
    return false;
  }
  std::pop_heap(heap_.begin(), heap_.end(), runsLater);
  out.emplace(std::move(heap_.back()));
  heap_.pop_back();
  return true;
}

void RunLoopQueue::clear() {
  std::vector<RunLoopItem> dropped;
  {
    std::lock_guard<rt::Mutex> lock(mutex_);
    dropped.swap(heap_);
  }
  // Destroyed outside the lock: an item's captures may post or cancel on this loop while they go.
}

void runItem(RunLoopItem& item) {
  if ((item.handle && !item.handle->isSubscribed()) || !item.workerLifetime.isSubscribed()) {
    return;
  }
  try {
    item.action();
  } catch (...) {
    reportUnhandledError(std::current_exception());
  }
  // Reached after a throwing action too, so the handle ends as unsubscribed either way.
  if (item.handle) {
    item.handle->unsubscribe();
  }
}

}  // namespace detail

RunLoop::RunLoop(std::function<TimePoint()> now)
    : queue_(std::make_shared<detail::RunLoopQueue>(
          std::make_shared<const std::function<TimePoint()>>(std::move(now)))) {}

RunLoop::~RunLoop() { queue_->clear(); }

Scheduler RunLoop::scheduler() const { return Scheduler(queue_, queue_->clock()); }

TimePoint RunLoop::now() const { return queue_->now(); }

bool RunLoop::empty() const { return queue_->empty(); }

TimePoint RunLoop::peekDue() const { return queue_->peekDue(); }

void RunLoop::dispatchOne() {
  // Due time is ignored here: the top item runs even when it lies in the future.
  std::optional<detail::RunLoopItem> item;
  if (queue_->popFirstIf([](const detail::RunLoopItem&) { return true; }, item)) {
    detail::runItem(*item);
  }
}

bool RunLoop::dispatchOneIfDue() {
  const TimePoint now = queue_->now();
  std::optional<detail::RunLoopItem> item;
  if (!queue_->tryPopFirstIf([now](const detail::RunLoopItem& first) { return first.due <= now; }, item)) {
    return false;
  }
  detail::runItem(*item);
  return true;
}

void RunLoop::runDispatchPhase(Duration budget) {
  const TimePoint start = queue_->now();
  // Actions posted during the phase wait for a later call, so one that reposts itself can't keep
  // the loop here. If this reads 7, items up to sequence 6 qualify.
  const std::uint64_t postedBeforeStart = queue_->nextSequence();
  const std::function<bool(const detail::RunLoopItem&)> belongsToPhase =
      [start, postedBeforeStart](const detail::RunLoopItem& first) {
        return first.due <= start && first.sequence < postedBeforeStart;
      };
  // The budget is checked between items and interrupts none: with 2 ms and items of 1.5 ms, the
  // second starts at 1.5 and the phase ends at 3.
  while (queue_->now() - start <= budget) {
    std::optional<detail::RunLoopItem> item;
    if (!queue_->popFirstIf(belongsToPhase, item)) {
      return;
    }
    detail::runItem(*item);
  }
}

}  // namespace rx
