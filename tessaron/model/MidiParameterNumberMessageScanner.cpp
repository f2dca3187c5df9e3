/*
 * Collects the bytes of (N)RPN control changes in the state of their channel and returns a message
 * when controller 6 completes one. The state is picked by the low four bits of the status byte
 * before the kind of message is checked; anything but a control change then leaves it untouched.
 */
#include "tessaron/model/MidiParameterNumberMessageScanner.h"

namespace tessaron {

MidiParameterNumberMessage MidiParameterNumberMessageScanner::feed(const IMidiMsg& message) {
  return processChannelMessage(message, states[message.status & 0x0F]);
}

void MidiParameterNumberMessageScanner::reset() { states.fill(ChannelState{}); }

MidiParameterNumberMessage MidiParameterNumberMessageScanner::processChannelMessage(const IMidiMsg& message,
                                                                                    ChannelState& state) const {
  if ((message.status >> 4) != 0xB) {
    return {};
  }
  const int value = message.data2;
  const auto selectNumberByte = [&](int& byte, bool registered) {
    byte = value;
    state.registered = registered;
    // A kept LSB belongs to the parameter selected before. Without this, a 7-bit value for the new
    // parameter would be joined with it and reported as 14-bit.
    state.dataLsb = -1;
  };
  switch (message.data1) {
    case 99:
      selectNumberByte(state.numberMsb, false);
      return {};
    case 98:
      selectNumberByte(state.numberLsb, false);
      return {};
    case 101:
      selectNumberByte(state.numberMsb, true);
      return {};
    case 100:
      selectNumberByte(state.numberLsb, true);
      return {};
    case 38:
      state.dataLsb = value;
      return {};
    case 6: {
      if (state.numberMsb == -1 || state.numberLsb == -1) {
        return {};
      }
      const int number = state.numberMsb * 128 + state.numberLsb;
      const int channel = message.status & 0x0F;
      // No LSB since the last number byte means a 7-bit value. With LSB 104 kept, a value byte of
      // 7 gives 7 * 128 + 104 = 1000.
      if (state.dataLsb == -1) {
        return {channel, number, value, state.registered, false};
      }
      return {channel, number, value * 128 + state.dataLsb, state.registered, true};
    }
    default:
      return {};
  }
}

}  // namespace tessaron
