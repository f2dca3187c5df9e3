/*
 * Turns raw MIDI bytes into one readable line: a meaning followed by the bytes in hex. The status
 * byte decides the length first, surplus bytes are cut off, and the same trimmed message then
 * feeds both the wording and the hex part, so the two agree. The functions keep no state between
 * calls.
 */
#include "sim/program/MidiText.h"

#include <cstdio>

namespace sim {

namespace {

// Middle C (60) is C4, as REAPER names notes by default.
std::string noteName(int note) {
  static const char* const names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  // Note 61 gives 61 % 12 = 1 and 61 / 12 - 1 = 4, so "C#4 (61)"; note 0 is "C-1 (0)".
  return names[note % 12] + std::to_string(note / 12 - 1) + " (" + std::to_string(note) + ")";
}

std::string meaning(const std::vector<unsigned char>& bytes) {
  if (bytes.empty()) return "(empty)";
  const int status = bytes[0];
  // Missing data bytes count as 0, so a truncated message is described without reading past its
  // end.
  const int data1 = bytes.size() > 1 ? bytes[1] : 0;
  const int data2 = bytes.size() > 2 ? bytes[2] : 0;
  const std::string channel = " ch " + std::to_string((status & 0x0F) + 1);
  switch (status & 0xF0) {
    case 0x80:
      return "Note Off " + noteName(data1) + channel + " vel " + std::to_string(data2);
    case 0x90:
      return (data2 == 0 ? "Note Off (Note On vel 0) " : "Note On ") + noteName(data1) + channel +
             (data2 == 0 ? "" : " vel " + std::to_string(data2));
    case 0xA0:
      return "Poly Aftertouch " + noteName(data1) + channel + " = " + std::to_string(data2);
    case 0xB0:
      return "CC " + std::to_string(data1) + channel + " = " + std::to_string(data2);
    case 0xC0:
      return "Program Change " + std::to_string(data1) + channel;
    case 0xD0:
      return "Channel Aftertouch" + channel + " = " + std::to_string(data1);
    case 0xE0:
      // The second data byte holds the upper seven bits: 00 40 gives 64 * 128 + 0 - 8192 = 0, the
      // centre.
      return "Pitch Bend" + channel + " = " + std::to_string(data2 * 128 + data1 - 8192);
    default:
      break;
  }
  // System messages carry no channel in the low four bits, so the whole byte is matched; a data
  // byte below 0x80 also gets here and ends as unknown.
  switch (status) {
    case 0xF1:
      return "MTC Quarter Frame " + std::to_string(data1);
    case 0xF2:
      return "Song Position " + std::to_string(data2 * 128 + data1);
    case 0xF3:
      return "Song Select " + std::to_string(data1);
    case 0xF6:
      return "Tune Request";
    case 0xF8:
      return "Clock";
    case 0xFA:
      return "Start";
    case 0xFB:
      return "Continue";
    case 0xFC:
      return "Stop";
    case 0xFE:
      return "Active Sensing";
    case 0xFF:
      return "Reset";
    default:
      return "Unknown message";
  }
}

}  // namespace

int shortMessageLength(unsigned char status) {
  if (status < 0x80) return 0;
  switch (status & 0xF0) {
    case 0xC0:
    case 0xD0:
      return 2;
    case 0xF0:
      break;
    default:
      return 3;
  }
  switch (status) {
    case 0xF1:
    case 0xF3:
      return 2;
    case 0xF2:
      return 3;
    case 0xF6:
    case 0xF8:
    case 0xFA:
    case 0xFB:
    case 0xFC:
    case 0xFE:
    case 0xFF:
      return 1;
    default:
      return 0;
  }
}

std::string hexBytes(const std::vector<unsigned char>& bytes) {
  std::string text;
  for (unsigned char byte : bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", byte);
    text += (text.empty() ? "" : " ") + std::string(hex);
  }
  return text;
}

std::string describeMidi(const std::vector<unsigned char>& bytes) {
  // A length of 0 means the status fixes none, and all bytes are kept. C0 03 00 has length 2 and
  // becomes "Program Change 3 ch 1 [C0 03]".
  const size_t length = bytes.empty() ? 0 : static_cast<size_t>(shortMessageLength(bytes[0]));
  const std::vector<unsigned char> message =
      length > 0 && length < bytes.size() ? std::vector<unsigned char>(bytes.begin(), bytes.begin() + length) : bytes;
  return meaning(message) + " [" + hexBytes(message) + "]";
}

}  // namespace sim
