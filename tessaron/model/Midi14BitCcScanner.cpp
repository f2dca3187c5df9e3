/*
 * Pairs MSB and LSB control changes by remembering the last MSB of the message's channel.
 */
#include "tessaron/model/Midi14BitCcScanner.h"

namespace tessaron {

Midi14BitCcMessage Midi14BitCcScanner::feed(const IMidiMsg& message) {
  return processChannelMessage(message, states[message.status & 0x0F]);
}

void Midi14BitCcScanner::reset() { states.fill(ChannelState{}); }

Midi14BitCcMessage Midi14BitCcScanner::processChannelMessage(const IMidiMsg& message, ChannelState& state) const {
  // Other message kinds leave the state alone, so they may arrive between MSB and LSB.
  if ((message.status >> 4) != 0xB) {
    return {};
  }
  const int number = message.data1;
  const int value = message.data2;
  if (number < 32) {
    state = ChannelState{number, value};
    return {};
  }
  if (number < 64 && state.msbNumber != -1 && number == state.msbNumber + 32) {
    // MSB 7 on controller 1, then 104 on controller 33, gives 7 * 128 + 104 = 1000.
    return {message.status & 0x0F, state.msbNumber, state.msbValue * 128 + value};
  }
  return {};
}

}  // namespace tessaron
