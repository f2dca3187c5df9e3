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
  // Dropping and shifting keeps the previous order: the positions of one key stay ascending. Written in place rather
  // than appended: this runs over every entry on each publication.
  entries_.resize(previous.entries_.size() + changed.size());
  Entry* out = entries_.data();
  auto next = changed.cbegin();
  for (const Entry& entry : previous.entries_) {
    if (entry.second >= change.first && entry.second < change.oldEnd) {
      continue;
    }
    const Entry kept{entry.first,
                     entry.second < change.first ? entry.second : entry.second - change.oldEnd + change.newEnd};
    for (; next != changed.cend() && *next < kept; ++next) {
      *out++ = *next;
    }
    *out++ = kept;
  }
  out = std::copy(next, changed.cend(), out);
  entries_.resize(static_cast<std::size_t>(out - entries_.data()));
}

RouteIndex::Range RouteIndex::bucket(std::uint64_t key) const {
  return Range{std::lower_bound(entries_.begin(), entries_.end(), Entry{key, 0}),
               std::upper_bound(entries_.begin(), entries_.end(), Entry{key, UINT32_MAX})};
}

}  // namespace tessaron
