#pragma once

#include <array>

#include "platform/iplug/IMidiMsg.h"
#include "tessaron/model/Midi14BitCcMessage.h"

namespace tessaron {

// Assembles 14-bit controller values from the stream of short messages, one independent state per MIDI channel.
// A controller 0..31 is kept as the MSB (replacing the previous one); its LSB on controller + 32 completes a message
// and keeps the MSB for further LSBs.
// No lock: feed and reset must not run at the same time (the instance calls both under its framework mutex).
// Allocates nothing.
class Midi14BitCcScanner {
 public:
  // Any thread, see above. Returns the completed message, or the empty one.
  Midi14BitCcMessage feed(const IMidiMsg& message);
  // Any thread, see above. Forgets every channel's state.
  void reset();

 private:
  struct ChannelState {
    int msbNumber = -1;
    int msbValue = -1;
  };

  Midi14BitCcMessage processChannelMessage(const IMidiMsg& message, ChannelState& state) const;

  std::array<ChannelState, 16> states{};
};

}  // namespace tessaron
