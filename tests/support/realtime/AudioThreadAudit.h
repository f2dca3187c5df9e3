#pragma once
// What code marked as audio-thread code (rt::AudioThreadScope) did while an audit ran: the heap allocations and frees
// it made, counted through the sanitizers' allocator hooks (they see malloc and operator new alike), and the blocking
// acquisitions of the project's locks, counted instead of aborting. Host calls made from there (rt::HostCallScope)
// are left out. Only the sanitizer builds can count allocations; elsewhere countsAllocations() is false.
//
// Threads: one audit at a time, created and read on the test's thread; the counted code may run on any thread.

#include <cstdint>
#include <string>

#include "platform/realtime/AudioThread.h"

class AudioThreadAudit {
 public:
  AudioThreadAudit();
  ~AudioThreadAudit();
  AudioThreadAudit(const AudioThreadAudit&) = delete;
  AudioThreadAudit& operator=(const AudioThreadAudit&) = delete;

  static bool countsAllocations();

  std::int64_t allocations() const;
  std::int64_t frees() const;
  std::int64_t locks() const;
  // "N allocations, N frees, N blocking locks (the last: <name>)", for failure messages.
  std::string summary() const;

 private:
  std::int64_t allocationsBefore_;
  std::int64_t freesBefore_;
  std::int64_t locksBefore_;
  rt::ViolationHandler previousHandler_;
};
