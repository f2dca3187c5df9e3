#pragma once

#include <memory>

#include <boost/optional.hpp>

#include "platform/rx/rx.h"

namespace kestrum {

// What an event-checking step saw of one event stream: how many events and the last one. Filled on the main
// thread inside the wrapper call that caused the event.
template <class T>
struct EventRecord {
  int counter = 0;
  boost::optional<T> last;
};

// Subscribes to the stream until the step is over; the record is shared with the subscription, so events after
// the step body has returned cannot touch freed memory.
template <class T>
std::shared_ptr<EventRecord<T>> recordEvents(const rx::Observable<T>& stream, const rx::Observable<bool>& testIsOver) {
  auto record = std::make_shared<EventRecord<T>>();
  stream.takeUntil(testIsOver).subscribe([record](const T& value) {
    record->counter += 1;
    record->last = value;
  });
  return record;
}

}  // namespace kestrum
