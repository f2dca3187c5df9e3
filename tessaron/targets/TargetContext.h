#pragma once

#include <boost/optional.hpp>

#include "kestrum/Project.h"
#include "kestrum/Track.h"
#include "platform/rx/rx.h"

namespace tessaron {

// What a plug-in instance hands to every target and mapping it creates. A plain value: copies share the one
// containing-track subject (the handle is copied, not the value), so every copy observes what the instance sets.
// Targets only read and observe the subject; the instance sets it on the main thread.
struct TargetContext {
  // The REAPER project that holds the instance's own FX.
  kestrum::Project project;
  // The track that holds the instance's own FX; empty until the instance has located its FX. A new subscriber gets
  // the current value at once, then every later value.
  rx::BehaviorSubject<boost::optional<kestrum::Track>> containingTrack;
};

}  // namespace tessaron
