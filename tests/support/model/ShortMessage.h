#pragma once

#include <cstdint>

#include "platform/iplug/IMidiMsg.h"

namespace tessaron {

// A short MIDI message at frame offset 0, for tables of incoming MIDI.
inline IMidiMsg shortMessage(int status, int data1 = 0, int data2 = 0) {
  return IMidiMsg{0, static_cast<std::uint8_t>(status), static_cast<std::uint8_t>(data1),
                  static_cast<std::uint8_t>(data2)};
}

}  // namespace tessaron
