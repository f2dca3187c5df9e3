#pragma once

#include "platform/win32/win32.h"

#include <cstdint>
#include <string>

namespace kestrum {

// A 16-byte GUID as REAPER makes and formats them. A plain value; toString asks REAPER (main thread).
class Guid {
 public:
  // The words in reading order: the text is w0-(w1 high)-(w1 low)-(w2 high)-(w2 low)(w3).
  Guid(std::uint32_t word0, std::uint32_t word1, std::uint32_t word2, std::uint32_t word3);
  explicit Guid(const GUID& guid) : guid_(guid) {}

  const GUID& guid() const { return guid_; }
  // 36 characters, 8-4-4-4-12 hexadecimal digits with hyphens, as REAPER writes them.
  std::string toString() const;

  friend bool operator==(const Guid& a, const Guid& b);
  friend bool operator!=(const Guid& a, const Guid& b) { return !(a == b); }

 private:
  GUID guid_;
};

}  // namespace kestrum
