/*
 * Queues control values in arrival order and shrinks the queue when more wait than one tick
 * applies. Values enter through add or addKept, which sort them into kinds; combineUnderOverload
 * then merges entries of equal mapping, road and kind, and takeOldest hands them out from the
 * front. The kind is fixed on entry, and the count of waiting presses relies on that.
 */
#include "tessaron/plugin/ControlBacklog.h"

#include <functional>
#include <utility>

#include "tessaron/model/Mode.h"
#include "tessaron/model/Source.h"

namespace tessaron {

ControlBacklog::ControlBacklog(std::size_t overloadSize, std::size_t maxWaitingPresses)
    : overloadSize_(overloadSize), maxWaitingPresses_(maxWaitingPresses) {}

std::size_t ControlBacklog::KeyHash::operator()(const Key& key) const {
  return std::hash<const Mapping*>()(std::get<0>(key)) ^ (std::get<1>(key) << 2) ^
         static_cast<std::size_t>(std::get<2>(key));
}

// Increments are tested before the mode, so an encoder is summed in absolute mode too. A mapping
// without source or mode counts as Other and is never combined.
ControlBacklog::Kind ControlBacklog::kindOf(const Mapping& mapping) {
  const std::unique_ptr<Source>& source = mapping.source.get();
  const std::unique_ptr<Mode>& mode = mapping.mode.get();
  if (!source || !mode) {
    return Kind::Other;
  }
  if (source->emitsIncrements()) {
    return Kind::Increment;
  }
  if (mode->getType() == ModeType::Absolute && source->getCharacter() == SourceCharacter::KnobOrFader) {
    return Kind::Continuous;
  }
  return Kind::Other;
}

void ControlBacklog::add(std::size_t road, std::shared_ptr<Mapping> mapping, const SourceValue& value) {
  const Kind kind = kindOf(*mapping);
  // Only the Other kind is bounded here, because the remaining kinds can be merged later. The new
  // value is refused, not an old one pushed out, so the order of those waiting stays intact.
  if (kind == Kind::Other && waitingOthers_ >= maxWaitingPresses_) {
    dropped_.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  append(road, Entry{std::move(mapping), value}, kind);
}

void ControlBacklog::addKept(std::size_t road, LatestValueSlots::Taken kept) {
  if (!kept.mapping) {
    return;
  }
  const Kind kind = kindOf(*kept.mapping);
  if (kind == Kind::Other) {
    // The slot held only the latest of these values, so all valueCount of them count as lost.
    dropped_.fetch_add(kept.valueCount, std::memory_order_relaxed);
    return;
  }
  // A single increment needs no sum and waits as a plain value. Several travel as one entry with
  // isSum set, since the latest value alone would lose the earlier steps.
  if (kind == Kind::Continuous || kept.valueCount == 1) {
    add(road, std::move(kept.mapping), kept.latest);
    return;
  }
  append(road, Entry{std::move(kept.mapping), kept.latest, true, kept.incrementSum}, kind);
}

void ControlBacklog::append(std::size_t road, Entry entry, Kind kind) {
  entries_.push_back({std::move(entry), kind, road});
  if (kind == Kind::Other) {
    ++waitingOthers_;
  } else {
    combinableAdded_ = true;
  }
}

void ControlBacklog::combineUnderOverload() {
  // Without a new combinable entry since the last pass another pass would merge nothing, so the
  // walk over the queue is saved.
  if (entries_.size() <= overloadSize_ || !combinableAdded_) {
    return;
  }
  combinableAdded_ = false;
  incrementsBeyondNextTick_.clear();
  // With overloadSize_ 3 and five entries waiting, only positions 3 and 4 are looked at: the next
  // tick applies the first three anyway.
  for (std::size_t i = overloadSize_; i < entries_.size(); ++i) {
    if (entries_[i].kind == Kind::Increment) {
      incrementsBeyondNextTick_.insert(keyOf(entries_[i]));
    }
  }
  // The place in `kept` of each mapping's first waiting entry.
  firstOf_.clear();
  std::deque<Waiting> kept;
  for (Waiting& waiting : entries_) {
    const Key key = keyOf(waiting);
    // Once one increment of a key lies beyond the next tick, all increments of that key are
    // merged, including those near the front.
    const bool combines = waiting.kind == Kind::Continuous ||
                          (waiting.kind == Kind::Increment && incrementsBeyondNextTick_.count(key) > 0);
    if (combines) {
      // The stored index stays valid because kept only grows at its end. The key includes the
      // road, so values from different roads stay apart.
      const auto first = firstOf_.try_emplace(key, kept.size());
      if (!first.second) {
        combine(kept[first.first->second], waiting);
        continue;
      }
    }
    kept.push_back(std::move(waiting));
  }
  entries_.swap(kept);
}

void ControlBacklog::combine(Waiting& earlier, const Waiting& later) {
  Entry& entry = earlier.entry;
  if (earlier.kind == Kind::Increment) {
    // A value its source does not match (replaced since) would be ignored when applied; so it adds nothing.
    const Source& source = *entry.mapping->source.get();
    const auto incrementsOf = [&source](const Entry& each) {
      return each.isSum ? each.incrementSum : source.matches(each.value) ? source.toControlValue(each.value) : 0;
    };
    // Both shares are worked out before isSum is set; otherwise a plain earlier entry would count
    // as its default sum of 0. A sum of 3 followed by an entry worth -1 gives 2.
    entry.incrementSum = incrementsOf(entry) + incrementsOf(later.entry);
    entry.isSum = true;
  }
  entry.value = later.entry.value;
}

ControlBacklog::Entry ControlBacklog::takeOldest() {
  Waiting oldest = std::move(entries_.front());
  entries_.pop_front();
  // Uses the kind stored on entry, not the mapping's present one, so the counter stays balanced
  // when source or mode changed while the value waited.
  if (oldest.kind == Kind::Other) {
    --waitingOthers_;
  }
  return std::move(oldest.entry);
}

}  // namespace tessaron
