#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "tessaron/plugin/ControlRoutes.h"

namespace tessaron {

// The current ControlRoutes snapshot, handed from the threads that change the mappings to the roads that read it,
// without a lock or a free on the roads. Each road has a reader slot: it announces the snapshot it reads there
// before using it (and checks that it is still the current one), so a publisher never frees a snapshot a road may
// still walk. Replaced snapshots are retired: freed by the next publication or collect() that finds no road on them.
//
// Threads: publish and collect on the threads that change the mappings (REAPER's main thread, the host's state
// thread); acquire and release by each road's thread (one thread at a time per reader slot).
class PublishedControlRoutes {
 public:
  static constexpr std::size_t readerCount = 2;

  PublishedControlRoutes();
  ~PublishedControlRoutes();
  PublishedControlRoutes(const PublishedControlRoutes&) = delete;
  PublishedControlRoutes& operator=(const PublishedControlRoutes&) = delete;

  void publish(std::unique_ptr<const ControlRoutes> routes);
  // Frees the retired snapshots that no road reads now.
  void collect();

  // The current snapshot, valid until release(reader). Allocates nothing, never waits.
  const ControlRoutes& acquire(std::size_t reader);
  void release(std::size_t reader);

  // Holds the current snapshot for the scope.
  class Reading {
   public:
    Reading(PublishedControlRoutes& routes, std::size_t reader)
        : routes_(routes), reader_(reader), current_(routes.acquire(reader)) {}
    ~Reading() { routes_.release(reader_); }
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;
    const ControlRoutes& operator*() const { return current_; }
    const ControlRoutes* operator->() const { return &current_; }

   private:
    PublishedControlRoutes& routes_;
    std::size_t reader_;
    const ControlRoutes& current_;
  };

 private:
  void collectLocked();

  std::atomic<const ControlRoutes*> current_;
  std::array<std::atomic<const ControlRoutes*>, readerCount> readers_{};
  std::mutex publishers_;
  // Guarded by publishers_.
  std::unique_ptr<const ControlRoutes> owned_;
  std::vector<std::unique_ptr<const ControlRoutes>> retired_;
};

}  // namespace tessaron
