#pragma once

#include <memory>
#include <set>
#include <vector>

#include "platform/iplug/IMidiMsg.h"
#include "tessaron/model/Mapping.h"
#include "tessaron/model/SourceMatchKey.h"
#include "tessaron/model/SourceValue.h"
#include "tessaron/plugin/ControlRoute.h"
#include "tessaron/plugin/RouteIndex.h"

namespace tessaron {

// What the MIDI threads know of an instance's mappings: one immutable snapshot holding a ControlRoute for every
// mapping whose control is enabled; once for the mapping list (in list order) and once for the mappings whose source
// reads an input device itself. The list's routes are indexed by source key (RouteIndex), so a message asks only the
// sources that may take it, whatever the number of mappings. The main thread builds a new snapshot whenever the
// mappings change and publishes it, so the MIDI threads never walk a list or ask a source that the main thread is
// changing. The handles are weak so that a mapping is never destroyed on a MIDI thread: a match locks its mapping
// only to hand it to the control queue, whose slots are released on the main thread. Snapshots reach the roads
// through PublishedControlRoutes, which also frees them off the roads.
//
// Threads: built on the thread that changes the mappings (the main thread); afterwards read-only, so any number of
// threads may use one snapshot at the same time.
class ControlRoutes {
 public:
  using Routes = std::vector<std::shared_ptr<const ControlRoute>>;

  // No routes.
  ControlRoutes() = default;
  // Routes made afresh for the control-enabled mappings.
  ControlRoutes(const std::vector<std::shared_ptr<Mapping>>& mappings,
                const std::set<std::shared_ptr<Mapping>>& globalSourceMappings);
  // The given routes, in list order, shared with other snapshots (see ControlRouteCache).
  ControlRoutes(Routes listRoutes, Routes globalSourceRoutes);
  // The same, indexed by amending the index of a previous snapshot where the routes differ.
  ControlRoutes(Routes listRoutes, Routes globalSourceRoutes, const ControlRoutes& previous);
  ControlRoutes(const ControlRoutes&) = delete;
  ControlRoutes& operator=(const ControlRoutes&) = delete;

  // The routes, for building the next snapshot from this one.
  const Routes& listRoutes() const { return listRoutes_; }
  const Routes& globalSourceRoutes() const { return globalSourceRoutes_; }

  // Whether a control-enabled mapping of the list has a source that assembles the message into a composite one.
  // Allocates nothing.
  bool isConsumedByAnyMapping(const IMidiMsg& message) const;

  // Calls found(const ControlRoute&) for every control-enabled mapping of the list, in list order, whose source
  // matches the value; found answers whether the route's mapping still exists. Returns whether one did. Allocates
  // nothing itself.
  template <class F>
  bool forEachMatchingMapping(const SourceValue& value, F found) const {
    bool matched = false;
    matchIndex_.forEachCandidate(matchKeyOfValue(value), [&](std::uint32_t position) {
      const ControlRoute& route = *listRoutes_[position];
      if (route.source->matches(value) && found(route)) {
        matched = true;
      }
      return true;
    });
    return matched;
  }
  // The same over the mappings whose source reads an input device (few: walked in full).
  template <class F>
  bool forEachMatchingGlobalSourceMapping(const SourceValue& value, F found) const {
    bool matched = false;
    for (const std::shared_ptr<const ControlRoute>& route : globalSourceRoutes_) {
      if (route->source->matches(value) && found(*route)) {
        matched = true;
      }
    }
    return matched;
  }

 private:
  Routes listRoutes_;
  Routes globalSourceRoutes_;
  // Positions in listRoutes_ by the key of their source, and by the keys of the short messages their source consumes.
  RouteIndex matchIndex_;
  RouteIndex consumeIndex_;
};

}  // namespace tessaron
