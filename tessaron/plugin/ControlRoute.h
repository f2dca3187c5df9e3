#pragma once

#include <memory>
#include <vector>

#include "tessaron/model/Mapping.h"
#include "tessaron/model/Source.h"
#include "tessaron/model/SourceMatchKey.h"

namespace tessaron {

// What the MIDI threads know of one mapping: a weak handle of it, a private copy of its source and the source's keys.
// Immutable once made, so one route is shared by every routes snapshot until the mapping's source changes; only the
// threads that build snapshots hold or drop it (the roads read it through a snapshot and never own it).
//
// Threads: made on the thread that builds the routes; afterwards read-only, any thread.
struct ControlRoute {
  ControlRoute(const std::shared_ptr<Mapping>& mapping, const Source& source)
      : mapping(mapping), source(source.clone()), key(source.matchKey()), consumedKeys(source.consumedKeys()) {}

  const std::weak_ptr<Mapping> mapping;
  const std::unique_ptr<const Source> source;
  const SourceMatchKey key;
  const std::vector<SourceMatchKey> consumedKeys;
};

}  // namespace tessaron
