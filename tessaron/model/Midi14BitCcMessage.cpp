/*
 * Splits a controller value into two 7-bit halves, sent on the same channel.
 */
#include "tessaron/model/Midi14BitCcMessage.h"

#include <cstdint>

namespace tessaron {

Midi14BitCcMessage::Midi14BitCcMessage(int channel, int number, int value)
    : channel(channel), number(number), value(value) {}

std::array<IMidiMsg, 4> Midi14BitCcMessage::toShortMessages() const {
  const auto status = static_cast<std::uint8_t>(0xB0 | (channel & 0x0F));
  std::array<IMidiMsg, 4> messages{};
  // Value 1000 gives 7 here (1000 >> 7) and 104 below (1000 & 0x7F); 7 * 128 + 104 = 1000.
  messages[0] = IMidiMsg{0, status, static_cast<std::uint8_t>(number), static_cast<std::uint8_t>((value >> 7) & 0x7F)};
  messages[1] = IMidiMsg{0, status, static_cast<std::uint8_t>(number + 32), static_cast<std::uint8_t>(value & 0x7F)};
  return messages;
}

}  // namespace tessaron
