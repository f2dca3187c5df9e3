#pragma once

#include <string>

namespace tessaron {

// A MIDI device id as a state writes it (decimal text, read by stringToInt). REAPER's device ids are never negative,
// so a negative one is damaged data: it throws std::out_of_range("Device id must not be negative"), like any other
// value out of range. An id of no device present is allowed: the device may be plugged in later. Any thread.
int deviceIdFromText(const std::string& text);

}  // namespace tessaron
