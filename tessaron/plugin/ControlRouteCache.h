#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_map>
#include <vector>

#include "tessaron/model/Mapping.h"
#include "tessaron/model/MappingList.h"
#include "tessaron/plugin/ControlRoute.h"
#include "tessaron/plugin/ControlRoutes.h"

namespace tessaron {

// Builds the routes snapshots of one instance, copying a mapping's source only when it is new or has changed since
// the last snapshot: a snapshot after one change costs pointer copies and an index sort, not a clone of every source.
// Whoever changes a source (or replaces it) must `forget` its mapping before the next snapshot.
//
// Threads: the thread that changes the mappings (the main thread); guarded by a mutex all the same.
class ControlRouteCache {
 public:
  // The list is walked under its own lock (taken after the cache's), without a copy of its handles.
  std::shared_ptr<const ControlRoutes> build(const MappingList& mappings,
                                             const std::set<std::shared_ptr<Mapping>>& globalSourceMappings);
  // The same for a plain sequence of handles (a list edited freely, as the index's tests do).
  std::shared_ptr<const ControlRoutes> build(const std::vector<std::shared_ptr<Mapping>>& mappings,
                                             const std::set<std::shared_ptr<Mapping>>& globalSourceMappings);
  // The mapping's source changed: its next route is made afresh. The address is only compared, never followed.
  void forget(const Mapping* mapping);

 private:
  // forEachMapping(visit) calls visit(const std::shared_ptr<Mapping>&) for every mapping of the list, in order.
  template <class ForEachMapping>
  std::shared_ptr<const ControlRoutes> buildFrom(ForEachMapping forEachMapping, std::size_t listSize,
                                                 const std::set<std::shared_ptr<Mapping>>& globalSourceMappings);
  // Sets changed when the routes differ from previous.
  template <class ForEachMapping>
  ControlRoutes::Routes routesOf(ForEachMapping forEachMapping, std::size_t size,
                                 const ControlRoutes::Routes& previous, bool& changed);
  std::shared_ptr<const ControlRoute> routeOf(const std::shared_ptr<Mapping>& mapping);
  bool isForgotten(const Mapping& mapping) const;
  // Drops the routes of mappings no longer given, when they pile up.
  template <class ForEachMapping>
  void keepOnly(ForEachMapping forEachMapping, const std::set<std::shared_ptr<Mapping>>& globalSourceMappings,
                std::size_t used);

  std::mutex mutex_;
  // Guarded by mutex_. The route last made for each mapping; the address is only a key (the route's weak handle
  // tells a mapping from a later one at the same address).
  std::unordered_map<const Mapping*, std::shared_ptr<const ControlRoute>> routes_;
  // Guarded by mutex_. The last snapshot built, whose index the next one amends and whose routes it walks along.
  std::shared_ptr<const ControlRoutes> last_;
  // Guarded by mutex_. The mappings forgotten since the last snapshot, whose routes in it are stale (usually one).
  std::vector<const Mapping*> forgotten_;
};

}  // namespace tessaron
