#pragma once

#include <array>
#include <cstdint>

#include "kestrum/MidiMessage.h"
#include "tessaron/model/Source.h"

namespace tessaron {

// What a source hands to its owner in the feedback direction: up to two short messages, sent in this order. A single
// message leaves the second one empty (status 0), which is never sent. The source is only a key: the feedback
// pipeline keeps the newest message per source and never calls it. It tells sources apart by their ids, which are
// taken here while the source surely lives: the source may be gone, and its address taken by a new source, before the
// batch holding this message is thinned out.
class FeedbackMessageFromSource {
 public:
  // `source` must not be null.
  FeedbackMessageFromSource(const Source* source, const kestrum::MidiMessage& first,
                            const kestrum::MidiMessage& second = kestrum::MidiMessage::empty())
      : source(source), sourceId(source->getId()), messages{first, second} {}

  // Only for comparing: the source may have been destroyed since.
  const Source* getSource() const { return source; }
  std::uint64_t getSourceId() const { return sourceId; }
  const std::array<kestrum::MidiMessage, 2>& getMessages() const { return messages; }

 private:
  const Source* source;
  std::uint64_t sourceId;
  std::array<kestrum::MidiMessage, 2> messages;
};

}  // namespace tessaron
