/*
 * Turns the current mappings into a routes snapshot while reusing earlier routes where it can. A
 * build walks beside the last snapshot's routes, then asks the address map, and clones a source
 * only when neither has a usable route. The finished lists are compared by pointer with the last
 * snapshot, which is returned again when nothing differs. A changed mapping must be forgotten
 * before the build, which empties the list of forgotten ones.
 */
#include "tessaron/plugin/ControlRouteCache.h"

#include <algorithm>
#include <utility>

namespace tessaron {

namespace {

// Compares the control blocks, not the addresses, so it needs no lock on the weak handle and a new
// mapping at a reused address does not pass for the old one.
bool isRouteOf(const ControlRoute& route, const std::shared_ptr<Mapping>& mapping) {
  return !route.mapping.owner_before(mapping) && !mapping.owner_before(route.mapping);
}

}  // namespace

std::shared_ptr<const ControlRoutes> ControlRouteCache::build(
    const MappingList& mappings, const std::set<std::shared_ptr<Mapping>>& globalSourceMappings) {
  return buildFrom([&mappings](auto visit) { mappings.forEachMapping(visit); }, mappings.size(),
                   globalSourceMappings);
}

std::shared_ptr<const ControlRoutes> ControlRouteCache::build(
    const std::vector<std::shared_ptr<Mapping>>& mappings,
    const std::set<std::shared_ptr<Mapping>>& globalSourceMappings) {
  return buildFrom(
      [&mappings](auto visit) {
        for (const std::shared_ptr<Mapping>& mapping : mappings) visit(mapping);
      },
      mappings.size(), globalSourceMappings);
}

template <class ForEachMapping>
std::shared_ptr<const ControlRoutes> ControlRouteCache::buildFrom(
    ForEachMapping forEachMapping, std::size_t listSize,
    const std::set<std::shared_ptr<Mapping>>& globalSourceMappings) {
  std::lock_guard<std::mutex> lock(mutex_);
  static const ControlRoutes none;
  const ControlRoutes& previous = last_ ? *last_ : none;
  ControlRoutes::Routes listRoutes = routesOf(forEachMapping, listSize, previous.listRoutes());
  ControlRoutes::Routes globalSourceRoutes = routesOf(
      [&globalSourceMappings](auto visit) {
        for (const std::shared_ptr<Mapping>& mapping : globalSourceMappings) visit(mapping);
      },
      globalSourceMappings.size(), previous.globalSourceRoutes());
  forgotten_.clear();
  if (last_ && listRoutes == last_->listRoutes() && globalSourceRoutes == last_->globalSourceRoutes()) {
    // A change the roads cannot see (a target, a name): the last snapshot still holds.
    return last_;
  }
  keepOnly(forEachMapping, globalSourceMappings, listRoutes.size() + globalSourceRoutes.size());
  // previous refers into last_, so the new snapshot is finished before the assignment may free the
  // old one.
  last_ = std::make_shared<const ControlRoutes>(std::move(listRoutes), std::move(globalSourceRoutes), previous);
  return last_;
}

void ControlRouteCache::forget(const Mapping* mapping) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Both steps are needed: without the erase routeOf would return the stale route, and without the
  // note the walk in routesOf would take it from the last snapshot.
  routes_.erase(mapping);
  forgotten_.push_back(mapping);
}

bool ControlRouteCache::isForgotten(const Mapping& mapping) const {
  return !forgotten_.empty() && std::find(forgotten_.begin(), forgotten_.end(), &mapping) != forgotten_.end();
}

template <class ForEachMapping>
ControlRoutes::Routes ControlRouteCache::routesOf(ForEachMapping forEachMapping, std::size_t size,
                                                  const ControlRoutes::Routes& previous) {
  ControlRoutes::Routes routes;
  routes.reserve(size);
  // Most snapshots follow the previous one's routes with a few inserted or removed: walking along them finds most
  // routes without asking the map.
  std::size_t along = 0;
  forEachMapping([&](const std::shared_ptr<Mapping>& mapping) {
    if (!mapping->controlIsEnabled.get() || !mapping->source.get()) {
      return;
    }
    // With previous routes A B C D and B removed, C misses at 1, is found at 2, and D then matches
    // at 3. An inserted mapping leaves along where it is. After two neighbouring removals neither
    // place matches, so the rest comes from the map.
    bool here = along < previous.size() && isRouteOf(*previous[along], mapping);
    if (!here && along + 1 < previous.size() && isRouteOf(*previous[along + 1], mapping)) {
      ++along;  // the previous route here belongs to a removed or disabled mapping
      here = true;
    }
    if (here) {
      ++along;
      if (!isForgotten(*mapping)) {
        routes.push_back(previous[along - 1]);
        return;
      }
    }
    routes.push_back(routeOf(mapping));
  });
  return routes;
}

std::shared_ptr<const ControlRoute> ControlRouteCache::routeOf(const std::shared_ptr<Mapping>& mapping) {
  std::shared_ptr<const ControlRoute>& cached = routes_[mapping.get()];
  if (!cached || !isRouteOf(*cached, mapping)) {
    cached = std::make_shared<const ControlRoute>(mapping, *mapping->source.get());
  }
  return cached;
}

template <class ForEachMapping>
void ControlRouteCache::keepOnly(ForEachMapping forEachMapping,
                                 const std::set<std::shared_ptr<Mapping>>& globalSourceMappings, std::size_t used) {
  // Routes of removed or disabled mappings stay behind; sweeping them only once they outnumber the used ones keeps
  // the sweep's cost amortised over the removals.
  if (routes_.size() <= 2 * used + 16) {
    // With 10 used routes, 36 entries are still left alone and the 37th brings the sweep.
    return;
  }
  std::unordered_map<const Mapping*, std::shared_ptr<const ControlRoute>> kept;
  // Asks for the given mappings, enabled or not, so a disabled one keeps its route and needs no
  // clone when enabled again with the same source.
  const auto keep = [&](const std::shared_ptr<Mapping>& mapping) {
    const auto found = routes_.find(mapping.get());
    if (found != routes_.end()) {
      kept.insert(*found);
    }
  };
  forEachMapping(keep);
  for (const std::shared_ptr<Mapping>& mapping : globalSourceMappings) keep(mapping);
  routes_.swap(kept);
}

}  // namespace tessaron
