#pragma once

#include <cstdint>

// The plug-in framework's short MIDI message: a plain value of four fields, as the host delivers MIDI events to the
// plug-in and as the plug-in sends them to its MIDI output. Data bytes are stored as they came: the framework does not
// check them, so readers treat any byte value as possible.
struct IMidiMsg {
  int offset = 0;           // frame offset of the message inside the current audio block
  std::uint8_t status = 0;  // status byte; 0 stands for "no message"
  std::uint8_t data1 = 0;   // data byte 1
  std::uint8_t data2 = 0;   // data byte 2

  friend bool operator==(const IMidiMsg& a, const IMidiMsg& b) {
    return a.offset == b.offset && a.status == b.status && a.data1 == b.data1 && a.data2 == b.data2;
  }
  friend bool operator!=(const IMidiMsg& a, const IMidiMsg& b) { return !(a == b); }
};
