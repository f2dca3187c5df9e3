#pragma once

#include <memory>
#include <set>
#include <vector>

#include "platform/iplug/IMidiMsg.h"
#include "tessaron/model/Mapping.h"
#include "tessaron/model/Source.h"
#include "tessaron/model/SourceValue.h"

namespace tessaron {

// What the MIDI threads know of an instance's mappings: one immutable snapshot holding, for every mapping whose
// control is enabled, a weak handle of the mapping and a private copy of its source; once for the mapping list (in
// list order) and once for the mappings whose source reads an input device itself. The main thread builds a new
// snapshot whenever the mappings change and publishes it, so the MIDI threads never walk a list or ask a source that
// the main thread is changing. The handles are weak so that a mapping is never destroyed on a MIDI thread: a match
// locks its mapping only to hand it to the control queue, whose slots are released on the main thread. Snapshots
// reach the roads through PublishedControlRoutes, which also frees them off the roads.
//
// Threads: built on the thread that changes the mappings (the main thread, or the host's state-call thread while a
// state loads); afterwards read-only, so any number of threads may use one snapshot at the same time.
class ControlRoutes {
 public:
  // No routes.
  ControlRoutes() = default;
  ControlRoutes(const std::vector<std::shared_ptr<Mapping>>& mappings,
                const std::set<std::shared_ptr<Mapping>>& globalSourceMappings);
  ControlRoutes(const ControlRoutes&) = delete;
  ControlRoutes& operator=(const ControlRoutes&) = delete;

  // Whether a control-enabled mapping of the list has a source that assembles the message into a composite one.
  // Allocates nothing.
  bool isConsumedByAnyMapping(const IMidiMsg& message) const;

  // Calls found(const std::weak_ptr<Mapping>&) for every control-enabled mapping of the list, in list order, whose
  // source matches the value; found answers whether the mapping still exists. Returns whether one did. Allocates
  // nothing itself.
  template <class F>
  bool forEachMatchingMapping(const SourceValue& value, F found) const {
    return forEachMatch(listRoutes_, value, found);
  }
  // The same over the mappings whose source reads an input device.
  template <class F>
  bool forEachMatchingGlobalSourceMapping(const SourceValue& value, F found) const {
    return forEachMatch(globalSourceRoutes_, value, found);
  }

 private:
  struct Route {
    std::weak_ptr<Mapping> mapping;
    std::unique_ptr<const Source> source;
  };

  template <class Mappings>
  static std::vector<Route> routesOf(const Mappings& mappings);

  template <class F>
  static bool forEachMatch(const std::vector<Route>& routes, const SourceValue& value, F& found) {
    bool matched = false;
    for (const Route& route : routes) {
      if (route.source->matches(value) && found(route.mapping)) {
        matched = true;
      }
    }
    return matched;
  }

  std::vector<Route> listRoutes_;
  std::vector<Route> globalSourceRoutes_;
};

}  // namespace tessaron
