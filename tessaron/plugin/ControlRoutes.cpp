/*
 * Indexes the list's routes by packed source key, pairing each key with a position in listRoutes_,
 * so a message finds its candidate sources without a walk over the list. A snapshot with a
 * predecessor computes entries only for the stretch where the two lists differ and hands them to
 * RouteIndex with the old index. Global source routes get no index.
 */
#include "tessaron/plugin/ControlRoutes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace tessaron {

namespace {

// Bypasses the cache: each call clones the source of every enabled mapping, so the routes are new
// objects even for an unchanged mapping.
template <class Mappings>
ControlRoutes::Routes freshRoutesOf(const Mappings& mappings) {
  ControlRoutes::Routes routes;
  routes.reserve(mappings.size());
  for (const std::shared_ptr<Mapping>& mapping : mappings) {
    const std::unique_ptr<Source>& source = mapping->source.get();
    if (mapping->controlIsEnabled.get() && source) {
      routes.push_back(std::make_shared<const ControlRoute>(mapping, *source));
    }
  }
  return routes;
}

using IndexEntries = std::vector<std::pair<std::uint64_t, std::uint32_t>>;

IndexEntries matchEntriesOf(const ControlRoutes::Routes& routes, std::uint32_t first, std::uint32_t end) {
  IndexEntries entries;
  entries.reserve(end - first);
  for (std::uint32_t position = first; position < end; ++position) {
    entries.emplace_back(routes[position]->key.packed(), position);
  }
  return entries;
}

// A source that consumes nothing adds no entry, and one with several keys adds its position once
// for each.
IndexEntries consumeEntriesOf(const ControlRoutes::Routes& routes, std::uint32_t first, std::uint32_t end) {
  IndexEntries entries;
  for (std::uint32_t position = first; position < end; ++position) {
    for (const SourceMatchKey& key : routes[position]->consumedKeys) {
      entries.emplace_back(key.packed(), position);
    }
  }
  return entries;
}

// Where two route lists differ: the longest common start and, after it, the longest common end.
RouteIndex::Change changeBetween(const ControlRoutes::Routes& before, const ControlRoutes::Routes& after) {
  const std::size_t shorter = std::min(before.size(), after.size());
  std::size_t first = 0;
  while (first < shorter && before[first] == after[first]) {
    ++first;
  }
  std::size_t sameEnd = 0;
  // The bound keeps the common end from reaching into the common start. From A B C to A C, first
  // is 1 and sameEnd 1, giving 1, 2, 1: old position 1 goes and nothing is new.
  while (first + sameEnd < shorter && before[before.size() - 1 - sameEnd] == after[after.size() - 1 - sameEnd]) {
    ++sameEnd;
  }
  return RouteIndex::Change{static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(before.size() - sameEnd),
                            static_cast<std::uint32_t>(after.size() - sameEnd)};
}

}  // namespace

ControlRoutes::ControlRoutes(const std::vector<std::shared_ptr<Mapping>>& mappings,
                             const std::set<std::shared_ptr<Mapping>>& globalSourceMappings)
    : ControlRoutes(freshRoutesOf(mappings), freshRoutesOf(globalSourceMappings)) {}

// The indexes read the members, not the moved-from parameters, which works because listRoutes_ is
// declared before them.
ControlRoutes::ControlRoutes(Routes listRoutes, Routes globalSourceRoutes)
    : listRoutes_(std::move(listRoutes)),
      globalSourceRoutes_(std::move(globalSourceRoutes)),
      matchIndex_(matchEntriesOf(listRoutes_, 0, static_cast<std::uint32_t>(listRoutes_.size()))),
      consumeIndex_(consumeEntriesOf(listRoutes_, 0, static_cast<std::uint32_t>(listRoutes_.size()))) {}

ControlRoutes::ControlRoutes(Routes listRoutes, Routes globalSourceRoutes, const ControlRoutes& previous)
    : listRoutes_(std::move(listRoutes)), globalSourceRoutes_(std::move(globalSourceRoutes)) {
  // One change serves both indexes, as both hold positions in listRoutes_.
  const RouteIndex::Change change = changeBetween(previous.listRoutes_, listRoutes_);
  matchIndex_ = RouteIndex(previous.matchIndex_, change, matchEntriesOf(listRoutes_, change.first, change.newEnd));
  consumeIndex_ =
      RouteIndex(previous.consumeIndex_, change, consumeEntriesOf(listRoutes_, change.first, change.newEnd));
}

bool ControlRoutes::isConsumedByAnyMapping(const IMidiMsg& message) const {
  bool consumed = false;
  consumeIndex_.forEachCandidate(matchKeyOfMessage(message), [&](std::uint32_t position) {
    // A shared key only makes a candidate; the source decides, and the first to consume the
    // message ends the walk.
    consumed = listRoutes_[position]->source->consumes(message);
    return !consumed;
  });
  return consumed;
}

}  // namespace tessaron
