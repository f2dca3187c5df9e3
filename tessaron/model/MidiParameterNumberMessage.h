#pragma once

#include <array>

#include "platform/iplug/IMidiMsg.h"

namespace tessaron {

// A completed (N)RPN value: the parameter number sent on controllers 99/98 (NRPN) or 101/100 (RPN), and the value sent
// by data entry on controller 6 (and 38 for the low 7 bits of a 14-bit value). A plain value.
class MidiParameterNumberMessage {
 public:
  // The empty message (channel -1): what a scanner returns when a short message completes nothing.
  MidiParameterNumberMessage() = default;
  MidiParameterNumberMessage(int channel, int number, int value, bool isRegistered, bool is14Bit);

  int getChannel() const { return channel; }
  int getNumber() const { return number; }
  int getValue() const { return value; }
  bool isRegistered() const { return registered; }
  bool is14Bit() const { return fourteenBit; }
  bool isEmpty() const { return channel == -1; }

  // The control changes that carry this message, in sending order (number MSB, number LSB, [value LSB,] value MSB).
  // Entries after the last one used have status 0 and must not be sent.
  std::array<IMidiMsg, 4> toShortMessages() const;

  friend bool operator==(const MidiParameterNumberMessage& a, const MidiParameterNumberMessage& b);
  friend bool operator!=(const MidiParameterNumberMessage& a, const MidiParameterNumberMessage& b) { return !(a == b); }

 private:
  int channel = -1;
  int number = -1;
  int value = -1;
  bool registered = false;
  bool fourteenBit = false;
};

}  // namespace tessaron
