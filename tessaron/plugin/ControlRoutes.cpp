#include "tessaron/plugin/ControlRoutes.h"

namespace tessaron {

ControlRoutes::ControlRoutes(const std::vector<std::shared_ptr<Mapping>>& mappings,
                             const std::set<std::shared_ptr<Mapping>>& globalSourceMappings)
    : listRoutes_(routesOf(mappings)), globalSourceRoutes_(routesOf(globalSourceMappings)) {}

template <class Mappings>
std::vector<ControlRoutes::Route> ControlRoutes::routesOf(const Mappings& mappings) {
  std::vector<Route> routes;
  routes.reserve(mappings.size());
  for (const std::shared_ptr<Mapping>& mapping : mappings) {
    const std::unique_ptr<Source>& source = mapping->source.get();
    if (mapping->controlIsEnabled.get() && source) {
      routes.push_back(Route{mapping, source->clone()});
    }
  }
  return routes;
}

bool ControlRoutes::isConsumedByAnyMapping(const IMidiMsg& message) const {
  for (const Route& route : listRoutes_) {
    if (route.source->consumes(message)) {
      return true;
    }
  }
  return false;
}

}  // namespace tessaron
