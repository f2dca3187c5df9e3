#pragma once

#include <cstdint>
#include <vector>

// The framework's chunk: a growable byte buffer that carries plug-in state to and from the host. Integers are stored
// little-endian whatever the machine. Reads take a start position and give the position behind what they read, or -1
// when the chunk does not hold enough bytes there (also for a negative position), so a reader can chain them and check
// once. Not synchronised: the owner serialises access.
class ByteChunk {
public:
  void putInt32(std::int32_t value);
  void putBytes(const void* bytes, int size);

  int getInt32(std::int32_t& value, int startPos) const;
  int getBytes(void* buffer, int size, int startPos) const;

  int size() const { return static_cast<int>(bytes.size()); }
  const std::uint8_t* data() const { return bytes.data(); }
  std::uint8_t* data() { return bytes.data(); }
  void clear() { bytes.clear(); }

  friend bool operator==(const ByteChunk& a, const ByteChunk& b) { return a.bytes == b.bytes; }
  friend bool operator!=(const ByteChunk& a, const ByteChunk& b) { return !(a == b); }

private:
  bool holds(int size, int startPos) const;

  std::vector<std::uint8_t> bytes;
};
