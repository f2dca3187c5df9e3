/*
 * Swaps route snapshots under lock-free readers by pairing an atomic current pointer with one slot
 * per reader. A publisher moves the pointer and then scans the slots; a reader fills its slot and
 * then rereads the pointer. Whichever side comes second sees the other.
 */
#include "tessaron/plugin/PublishedControlRoutes.h"

#include <algorithm>
#include <utility>

namespace tessaron {

PublishedControlRoutes::PublishedControlRoutes()
    : current_(nullptr), owned_(std::make_unique<const ControlRoutes>()) {
  // current_ is declared before owned_ and so initialised first; the address exists only now.
  current_.store(owned_.get());
}

PublishedControlRoutes::~PublishedControlRoutes() = default;

void PublishedControlRoutes::publish(std::unique_ptr<const ControlRoutes> routes) {
  std::lock_guard<std::mutex> lock(publishers_);
  current_.store(routes.get());
  // The replaced snapshot is retired even when unread; the sweep below then frees it at once.
  retired_.push_back(std::exchange(owned_, std::move(routes)));
  collectLocked();
}

void PublishedControlRoutes::collect() {
  std::lock_guard<std::mutex> lock(publishers_);
  collectLocked();
}

void PublishedControlRoutes::collectLocked() {
  // Sequentially consistent with acquire(): a road that announced a retired snapshot is seen here, and a road
  // announcing later finds the new current one and moves to it.
  const auto isRead = [this](const std::unique_ptr<const ControlRoutes>& routes) {
    return std::any_of(readers_.begin(), readers_.end(),
                       [&routes](const std::atomic<const ControlRoutes*>& reader) { return reader.load() == routes.get(); });
  };
  retired_.erase(std::remove_if(retired_.begin(), retired_.end(),
                                [&isRead](const std::unique_ptr<const ControlRoutes>& routes) { return !isRead(routes); }),
                 retired_.end());
}

const ControlRoutes& PublishedControlRoutes::acquire(std::size_t reader) {
  const ControlRoutes* routes = current_.load();
  while (true) {
    readers_[reader].store(routes);
    // Until this reread matches, routes may already be freed, so it is compared but not
    // dereferenced.
    const ControlRoutes* again = current_.load();
    if (again == routes) {
      return *routes;
    }
    routes = again;
  }
}

void PublishedControlRoutes::release(std::size_t reader) { readers_[reader].store(nullptr); }

}  // namespace tessaron
