#pragma once

#include <array>

#include "kestrum/MidiMessage.h"

namespace tessaron {

class Source;

// What a source hands to its owner in the feedback direction: up to two short messages, sent in this order. A single
// message leaves the second one empty (status 0), which is never sent. The source is only a key: the feedback
// pipeline keeps the newest message per source and never calls it.
class FeedbackMessageFromSource {
 public:
  FeedbackMessageFromSource(const Source* source, const kestrum::MidiMessage& first,
                            const kestrum::MidiMessage& second = kestrum::MidiMessage::empty())
      : source(source), messages{first, second} {}

  const Source* getSource() const { return source; }
  const std::array<kestrum::MidiMessage, 2>& getMessages() const { return messages; }

 private:
  const Source* source;
  std::array<kestrum::MidiMessage, 2> messages;
};

}  // namespace tessaron
