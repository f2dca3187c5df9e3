#pragma once

#include <set>
#include <string>

namespace kestrum {

// The FX a track had at the last check, per chain, as GUID texts without braces. Sets, not lists: the cache knows
// which FX a chain has, not in which order.
struct FxChainGuids {
  std::set<std::string> inputChainGuids;
  std::set<std::string> normalChainGuids;
};

}  // namespace kestrum
