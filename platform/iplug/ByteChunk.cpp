/*
 * Appends integers and raw bytes to a growing buffer and reads them back by position. Both readers
 * ask holds before touching the buffer, and a failed read leaves the caller's output unchanged.
 */
#include "platform/iplug/ByteChunk.h"

#include <cstring>

void ByteChunk::putInt32(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  // Lowest byte first: 0x0102 is appended as 02 01 00 00.
  for (int shift = 0; shift < 32; shift += 8) {
    bytes.push_back(static_cast<std::uint8_t>(bits >> shift));
  }
}

void ByteChunk::putBytes(const void* source, int size) {
  if (size <= 0) {
    return;
  }
  const auto* first = static_cast<const std::uint8_t*>(source);
  bytes.insert(bytes.end(), first, first + size);
}

int ByteChunk::getInt32(std::int32_t& value, int startPos) const {
  if (!holds(4, startPos)) {
    return -1;
  }
  std::uint32_t bits = 0;
  // Starts at the highest byte, so each shift makes room for the next lower one.
  for (int i = 3; i >= 0; --i) {
    bits = (bits << 8) | bytes[static_cast<std::size_t>(startPos + i)];
  }
  value = static_cast<std::int32_t>(bits);
  return startPos + 4;
}

int ByteChunk::getBytes(void* buffer, int size, int startPos) const {
  if (size < 0 || !holds(size, startPos)) {
    return -1;
  }
  // An empty read skips memcpy, which requires valid pointers even for zero bytes.
  if (size > 0) {
    std::memcpy(buffer, bytes.data() + startPos, static_cast<std::size_t>(size));
  }
  return startPos + size;
}

bool ByteChunk::holds(int size, int startPos) const {
  // 64-bit arithmetic: startPos + size may exceed int for hostile positions.
  return startPos >= 0 && static_cast<std::int64_t>(startPos) + size <= static_cast<std::int64_t>(bytes.size());
}
