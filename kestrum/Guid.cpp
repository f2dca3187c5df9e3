/*
 * Builds a GUID from four 32-bit words, compares two by value and formats one as text.
 */
#include "kestrum/Guid.h"

#include "kestrum/HostUtilities.h"

#include <algorithm>

namespace kestrum {

namespace {

// Fills from the last byte back, so the result does not depend on the machine's byte order:
// 0x11223344 becomes 11 22 33 44.
void putBigEndian(std::uint32_t word, unsigned char* bytes) {
  for (int i = 3; i >= 0; --i) {
    bytes[i] = static_cast<unsigned char>(word & 0xFF);
    word >>= 8;
  }
}

}  // namespace

Guid::Guid(std::uint32_t word0, std::uint32_t word1, std::uint32_t word2, std::uint32_t word3) : guid_() {
  guid_.Data1 = word0;
  // For word1 0xAABBCCDD, Data2 is 0xAABB and Data3 is 0xCCDD.
  guid_.Data2 = static_cast<unsigned short>(word1 >> 16);
  guid_.Data3 = static_cast<unsigned short>(word1 & 0xFFFF);
  putBigEndian(word2, guid_.Data4);
  putBigEndian(word3, guid_.Data4 + 4);
}

std::string Guid::toString() const { return formatGuidWithoutBraces(guid_); }

bool operator==(const Guid& a, const Guid& b) {
  return a.guid_.Data1 == b.guid_.Data1 && a.guid_.Data2 == b.guid_.Data2 && a.guid_.Data3 == b.guid_.Data3 &&
         std::equal(a.guid_.Data4, a.guid_.Data4 + 8, b.guid_.Data4);
}

}  // namespace kestrum
