/*
 * Checks the byte layout and the bounds of a chunk. Puts append at the end; gets take a position
 * and return the one after the value, or -1 when the read does not fit.
 */
#include "platform/iplug/ByteChunk.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

namespace {

TEST(ByteChunkTest, IntegersAreLittleEndianAndReadBack) {
  ByteChunk chunk;
  chunk.putInt32(0x70666674);
  chunk.putInt32(-2);
  chunk.putBytes("ab", 2);
  const std::vector<std::uint8_t> bytes(chunk.data(), chunk.data() + chunk.size());
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x74, 0x66, 0x66, 0x70, 0xFE, 0xFF, 0xFF, 0xFF, 'a', 'b'}));

  std::int32_t first = 0;
  std::int32_t second = 0;
  char text[2] = {};
  // The positions run 0, 4, 8 and 10, each call starting where the last one ended.
  int position = chunk.getInt32(first, 0);
  position = chunk.getInt32(second, position);
  position = chunk.getBytes(text, 2, position);
  EXPECT_EQ(first, 0x70666674);
  EXPECT_EQ(second, -2);
  EXPECT_EQ(std::string(text, 2), "ab");
  EXPECT_EQ(position, 10);
}

TEST(ByteChunkTest, ReadsOutsideTheChunkGiveMinusOneAndLeaveTheTargetAlone) {
  ByteChunk chunk;
  chunk.putBytes("0123456789", 10);
  struct Case {
    int size;
    int position;
  };
  // In the INT_MAX rows position plus size overflows an int, so the bounds must hold without
  // forming that sum.
  for (const Case& c : {Case{4, -1}, Case{4, 7}, Case{11, 0}, Case{-1, 0}, Case{4, INT_MAX}, Case{INT_MAX, 5}}) {
    char buffer[16] = "untouched";
    EXPECT_EQ(chunk.getBytes(buffer, c.size, c.position), -1) << c.size << "@" << c.position;
    EXPECT_STREQ(buffer, "untouched");
  }
  std::int32_t value = 42;
  EXPECT_EQ(chunk.getInt32(value, 7), -1);
  EXPECT_EQ(value, 42);
  // Four bytes from 6 end exactly at 10 and still fit; from 7 they would not.
  EXPECT_EQ(chunk.getInt32(value, 6), 10);
  char none = 0;
  EXPECT_EQ(chunk.getBytes(&none, 0, 10), 10) << "reading nothing at the end is fine";
}

}  // namespace
