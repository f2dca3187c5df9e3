/*
 * Converts GUIDs to and from their text form and generates random ones.
 */
#include "sim/GuidText.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace sim {

std::string formatGuid(const GUID& g) {
  // The text is 38 characters with its braces, plus the closing null.
  char text[40];
  // Data1 is 32 bits wide, but an unsigned long on Windows and an unsigned int elsewhere.
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                static_cast<unsigned>(g.Data1), g.Data2, g.Data3,
                g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return text;
}

// Accepts the text with or without braces. The guid is written only after every character has been
// checked, so a failed parse leaves it unchanged.
bool parseGuid(const std::string& text, GUID& guid) {
  std::string hex;
  std::string body = text;
  if (body.size() == 38 && body.front() == '{' && body.back() == '}') body = body.substr(1, 36);
  if (body.size() != 36) return false;
  for (size_t i = 0; i < body.size(); ++i) {
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash != (body[i] == '-')) return false;
    if (!dash) {
      if (!std::isxdigit(static_cast<unsigned char>(body[i]))) return false;
      hex += body[i];
    }
  }
  // Offsets count hex digits with the dashes already removed: Data1 is at 0, Data2 at 8, Data3 at
  // 12 and the eight bytes of Data4 at 16 to 30. The digits are known to be valid, so stoull
  // cannot throw here.
  auto field = [&](size_t at, size_t digits) { return std::stoull(hex.substr(at, digits), nullptr, 16); };
  guid.Data1 = static_cast<std::uint32_t>(field(0, 8));
  guid.Data2 = static_cast<unsigned short>(field(8, 4));
  guid.Data3 = static_cast<unsigned short>(field(12, 4));
  for (size_t i = 0; i < 8; ++i) guid.Data4[i] = static_cast<unsigned char>(field(16 + 2 * i, 2));
  return true;
}

GUID GuidGenerator::next() {
  GUID guid{};
  std::uint64_t a = engine_();
  std::uint64_t b = engine_();
  guid.Data1 = static_cast<std::uint32_t>(a >> 32);
  guid.Data2 = static_cast<unsigned short>(a >> 16);
  // Keeps the low 12 bits and sets the top digit to 4: 0xABCD becomes 0x4BCD. Data1 and Data2 use
  // the bits from 16 up, so no random bit is used twice.
  guid.Data3 = static_cast<unsigned short>((a & 0x0FFF) | 0x4000);  // version 4, like Windows' random GUIDs
  std::memcpy(guid.Data4, &b, sizeof guid.Data4);
  return guid;
}

}  // namespace sim
