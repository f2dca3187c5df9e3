#pragma once
// Short MIDI messages as a musician reads them: "CC 7 ch 1 = 100", "Note On C4 (60) ch 1 vel 100",
// "Program Change 3 ch 1", "Clock", followed by the bytes in hex.

#include <string>
#include <vector>

namespace sim {

// The message's meaning, then its bytes in brackets ("CC 7 ch 1 = 100 [B0 07 64]"); bytes beyond the message's
// length (plug-ins send every message in three) are left out.
std::string describeMidi(const std::vector<unsigned char>& bytes);
// The bytes in hex, separated by blanks ("B0 07 64").
std::string hexBytes(const std::vector<unsigned char>& bytes);
// The number of bytes of a short message with this status byte; 0 for a byte that starts none (a data byte, SysEx,
// an undefined status).
int shortMessageLength(unsigned char status);

}  // namespace sim
