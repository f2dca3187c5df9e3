#include "tessaron/plugin/RouteIndex.h"

#include <algorithm>
#include <cstdint>

namespace tessaron {

RouteIndex::RouteIndex(std::vector<Entry> entries) : entries_(std::move(entries)) {
  std::sort(entries_.begin(), entries_.end());
}

RouteIndex::RouteIndex(const RouteIndex& previous, Change change, std::vector<Entry> changed) {
  std::sort(changed.begin(), changed.end());
  // The previous entries less the changed positions, the later ones shifted, merged with the changed entries.
  // Dropping and shifting keeps the previous order: the positions of one key stay ascending.
  entries_.reserve(previous.entries_.size() + changed.size());
  auto next = changed.begin();
  for (const Entry& entry : previous.entries_) {
    if (entry.second >= change.first && entry.second < change.oldEnd) {
      continue;
    }
    const Entry kept = entry.second < change.first
                           ? entry
                           : Entry{entry.first, entry.second - change.oldEnd + change.newEnd};
    for (; next != changed.end() && *next < kept; ++next) {
      entries_.push_back(*next);
    }
    entries_.push_back(kept);
  }
  entries_.insert(entries_.end(), next, changed.end());
}

RouteIndex::Range RouteIndex::bucket(std::uint64_t key) const {
  return Range{std::lower_bound(entries_.begin(), entries_.end(), Entry{key, 0}),
               std::upper_bound(entries_.begin(), entries_.end(), Entry{key, UINT32_MAX})};
}

}  // namespace tessaron
