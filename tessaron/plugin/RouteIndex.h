#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "tessaron/model/SourceMatchKey.h"

namespace tessaron {

// Route positions bucketed by source key, so a message finds the few routes worth asking without walking them all.
// A message looks in at most five buckets: its own key, the same with "any number", with "any channel", with both,
// and the unkeyed routes; the candidates come out in ascending position (list order), each position at most once per
// bucket.
//
// Threads: built on the thread that builds the routes; afterwards read-only, any number of readers; lookups allocate
// nothing.
class RouteIndex {
 public:
  RouteIndex() = default;
  // entries: (key, position) pairs in any order.
  explicit RouteIndex(std::vector<std::pair<std::uint64_t, std::uint32_t>> entries);
  // The positions [first, oldEnd) of a previous route list became [first, newEnd); the rest kept their routes.
  struct Change {
    std::uint32_t first;
    std::uint32_t oldEnd;
    std::uint32_t newEnd;
  };
  // The index of the changed list, given the entries of the routes now at [first, newEnd): a merge with the previous
  // index, so a change of a few routes costs a copy of the entries rather than a sort of them all.
  RouteIndex(const RouteIndex& previous, Change change, std::vector<std::pair<std::uint64_t, std::uint32_t>> changed);

  // Calls visit(position) for every candidate of the message key in ascending position until visit answers false.
  template <class F>
  void forEachCandidate(const SourceMatchKey& messageKey, F visit) const {
    std::array<Range, 5> ranges{};
    std::size_t count = 0;
    const SourceMatchKey keys[] = {messageKey, messageKey.withAnyNumber(), messageKey.withAnyChannel(),
                                   messageKey.withAnyChannel().withAnyNumber(), SourceMatchKey::unkeyed()};
    for (const SourceMatchKey& key : keys) {
      const Range range = bucket(key.packed());
      if (range.first != range.second) {
        ranges[count++] = range;
      }
    }
    // A merge of the sorted buckets; they are few, so picking the smallest head each time is enough.
    while (count > 0) {
      std::size_t smallest = 0;
      for (std::size_t i = 1; i < count; ++i) {
        if (ranges[i].first->second < ranges[smallest].first->second) {
          smallest = i;
        }
      }
      const std::uint32_t position = ranges[smallest].first->second;
      if (++ranges[smallest].first == ranges[smallest].second) {
        ranges[smallest] = ranges[--count];
      }
      if (!visit(position)) {
        return;
      }
    }
  }

 private:
  using Entry = std::pair<std::uint64_t, std::uint32_t>;
  using Range = std::pair<std::vector<Entry>::const_iterator, std::vector<Entry>::const_iterator>;

  Range bucket(std::uint64_t key) const;

  // Sorted by key, then position.
  std::vector<Entry> entries_;
};

}  // namespace tessaron
