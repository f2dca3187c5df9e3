#include "tessaron/plugin/ControlRouteCache.h"

#include <utility>

namespace tessaron {

std::shared_ptr<const ControlRoutes> ControlRouteCache::build(
    const std::vector<std::shared_ptr<Mapping>>& mappings,
    const std::set<std::shared_ptr<Mapping>>& globalSourceMappings) {
  std::lock_guard<std::mutex> lock(mutex_);
  ControlRoutes::Routes listRoutes = routesOf(mappings);
  ControlRoutes::Routes globalSourceRoutes = routesOf(globalSourceMappings);
  keepOnly(mappings, globalSourceMappings, listRoutes.size() + globalSourceRoutes.size());
  last_ = last_ ? std::make_shared<const ControlRoutes>(std::move(listRoutes), std::move(globalSourceRoutes), *last_)
                : std::make_shared<const ControlRoutes>(std::move(listRoutes), std::move(globalSourceRoutes));
  return last_;
}

void ControlRouteCache::forget(const Mapping* mapping) {
  std::lock_guard<std::mutex> lock(mutex_);
  routes_.erase(mapping);
}

template <class Mappings>
ControlRoutes::Routes ControlRouteCache::routesOf(const Mappings& mappings) {
  ControlRoutes::Routes routes;
  routes.reserve(mappings.size());
  for (const std::shared_ptr<Mapping>& mapping : mappings) {
    if (mapping->controlIsEnabled.get() && mapping->source.get()) {
      routes.push_back(routeOf(mapping));
    }
  }
  return routes;
}

std::shared_ptr<const ControlRoute> ControlRouteCache::routeOf(const std::shared_ptr<Mapping>& mapping) {
  std::shared_ptr<const ControlRoute>& cached = routes_[mapping.get()];
  const bool sameMapping =
      cached && !cached->mapping.owner_before(mapping) && !mapping.owner_before(cached->mapping);
  if (!sameMapping) {
    cached = std::make_shared<const ControlRoute>(mapping, *mapping->source.get());
  }
  return cached;
}

void ControlRouteCache::keepOnly(const std::vector<std::shared_ptr<Mapping>>& mappings,
                                 const std::set<std::shared_ptr<Mapping>>& globalSourceMappings, std::size_t used) {
  // Routes of removed or disabled mappings stay behind; sweeping them only once they outnumber the used ones keeps
  // the sweep's cost amortised over the removals.
  if (routes_.size() <= 2 * used + 16) {
    return;
  }
  std::unordered_map<const Mapping*, std::shared_ptr<const ControlRoute>> kept;
  const auto keep = [&](const std::shared_ptr<Mapping>& mapping) {
    const auto found = routes_.find(mapping.get());
    if (found != routes_.end()) {
      kept.insert(*found);
    }
  };
  for (const std::shared_ptr<Mapping>& mapping : mappings) keep(mapping);
  for (const std::shared_ptr<Mapping>& mapping : globalSourceMappings) keep(mapping);
  routes_.swap(kept);
}

}  // namespace tessaron
