#pragma once
// One of REAPER's threads other than its main one (another extension's worker, a render thread), which lives across
// the reports a test has it make: each batch runs there while the test waits for its end (a handshake), so a test
// drives the thread step by step and always the same way. A last-touched notice belongs to the thread that made it,
// so a notice and its parameter's report must come from one such thread; and only threads alive at the same time are
// surely told apart (a thread started after another one ended may be given the same identity). The replay's fuzz
// target drives its reporting thread through this one.

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#include "tests/support/threads/WaitUntil.h"

namespace tessaron_test {

class ReportingThread {
 public:
  ReportingThread() : thread_([this] { serve(); }) {}
  ~ReportingThread() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  ReportingThread(const ReportingThread&) = delete;
  ReportingThread& operator=(const ReportingThread&) = delete;

  // Makes the reports on this thread and waits for their end. Test thread.
  void run(std::function<void()> reports) {
    start(std::move(reports));
    finish();
  }
  // Hands the reports to this thread and returns at once; finish() waits for their end. Test thread, while no batch
  // is under way.
  void start(std::function<void()> reports) {
    const std::lock_guard<std::mutex> lock(mutex_);
    task_ = std::move(reports);
    changed_.notify_all();
  }
  // Waits for the end of the batch under way, if any. Test thread.
  void finish() {
    std::unique_lock<std::mutex> lock(mutex_);
    // Reports neither wait nor block; a thread still inside after the deadline is stuck, and the test cannot go on
    // while it may still touch the test's objects.
    if (!changed_.wait_for(lock, eventDeadline, [this] { return !task_; })) {
      std::fprintf(stderr, "The reporting thread did not finish its reports in time.\n");
      std::abort();
    }
  }
  // Tells this thread from others. Any thread.
  std::thread::id id() const { return thread_.get_id(); }

 private:
  void serve() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return stopping_ || task_; });
      if (!task_) {
        return;
      }
      const std::function<void()> reports = task_;
      lock.unlock();
      reports();
      lock.lock();
      task_ = nullptr;
      changed_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::function<void()> task_;
  bool stopping_ = false;
  // Last: it starts serving once the members above are there.
  std::thread thread_;
};

}  // namespace tessaron_test
