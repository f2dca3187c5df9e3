/*
 * Splits an (N)RPN value into the control changes that send it, and compares such messages field
 * by field.
 */
#include "tessaron/model/MidiParameterNumberMessage.h"

#include <cstdint>

namespace tessaron {

namespace {

IMidiMsg controlChange(int channel, int controller, int value) {
  // The channel fills the low four bits of the control change status: channel 2 gives 0xB2.
  return IMidiMsg{0, static_cast<std::uint8_t>(0xB0 | (channel & 0x0F)), static_cast<std::uint8_t>(controller),
                  static_cast<std::uint8_t>(value)};
}

}  // namespace

MidiParameterNumberMessage::MidiParameterNumberMessage(int channel, int number, int value, bool isRegistered,
                                                       bool is14Bit)
    : channel(channel), number(number), value(value), registered(isRegistered), fourteenBit(is14Bit) {}

std::array<IMidiMsg, 4> MidiParameterNumberMessage::toShortMessages() const {
  std::array<IMidiMsg, 4> messages{};
  std::size_t next = 0;
  // The number travels as two 7-bit halves: 300 goes out as 2, then 44, since 2 * 128 + 44 = 300.
  messages[next++] = controlChange(channel, registered ? 101 : 99, (number >> 7) & 0x7F);
  messages[next++] = controlChange(channel, registered ? 100 : 98, number & 0x7F);
  if (fourteenBit) {
    // The low half goes first because controller 6 completes the value in the scanner, which would
    // otherwise miss it. A value of 1000 goes out as 104, then 7.
    messages[next++] = controlChange(channel, 38, value & 0x7F);
    messages[next++] = controlChange(channel, 6, (value >> 7) & 0x7F);
  } else {
    messages[next++] = controlChange(channel, 6, value);
  }
  return messages;
}

bool operator==(const MidiParameterNumberMessage& a, const MidiParameterNumberMessage& b) {
  return a.channel == b.channel && a.number == b.number && a.value == b.value && a.registered == b.registered &&
         a.fourteenBit == b.fourteenBit;
}

}  // namespace tessaron
