#pragma once

#include <array>

#include "platform/iplug/IMidiMsg.h"
#include "tessaron/model/MidiParameterNumberMessage.h"

namespace tessaron {

// Assembles (N)RPN values from the stream of short messages, one independent state per MIDI channel.
// Number bytes (99/98 NRPN, 101/100 RPN) select the parameter and forget a kept data LSB; controller 38 keeps a data
// LSB; controller 6 completes a message once both number bytes are known. Nothing is forgotten after a completed
// message, so every further controller 6 completes another one with the same number (and kept LSB).
// No lock: feed and reset must not run at the same time (the instance calls both under its framework mutex).
// Allocates nothing.
class MidiParameterNumberMessageScanner {
 public:
  // Any thread, see above. Returns the completed message, or the empty one.
  MidiParameterNumberMessage feed(const IMidiMsg& message);
  // Any thread, see above. Forgets every channel's state.
  void reset();

 private:
  struct ChannelState {
    int numberMsb = -1;
    int numberLsb = -1;
    bool registered = false;
    int dataLsb = -1;
  };

  MidiParameterNumberMessage processChannelMessage(const IMidiMsg& message, ChannelState& state) const;

  std::array<ChannelState, 16> states{};
};

}  // namespace tessaron
