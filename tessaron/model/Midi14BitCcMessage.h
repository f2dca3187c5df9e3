#pragma once

#include <array>

#include "platform/iplug/IMidiMsg.h"

namespace tessaron {

// A completed 14-bit controller value: the MSB on controller `number` (0..31) and the LSB on `number` + 32.
// A plain value.
class Midi14BitCcMessage {
 public:
  // The empty message (channel -1): what a scanner returns when a short message completes nothing.
  Midi14BitCcMessage() = default;
  Midi14BitCcMessage(int channel, int number, int value);

  int getChannel() const { return channel; }
  int getNumber() const { return number; }
  int getValue() const { return value; }
  bool isEmpty() const { return channel == -1; }

  // The two control changes that carry this message (MSB first); entries 3 and 4 have status 0 and must not be sent.
  std::array<IMidiMsg, 4> toShortMessages() const;

  friend bool operator==(const Midi14BitCcMessage& a, const Midi14BitCcMessage& b) {
    return a.channel == b.channel && a.number == b.number && a.value == b.value;
  }
  friend bool operator!=(const Midi14BitCcMessage& a, const Midi14BitCcMessage& b) { return !(a == b); }

 private:
  int channel = -1;
  int number = -1;
  int value = -1;
};

}  // namespace tessaron
