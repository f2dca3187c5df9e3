#include "kestrum/ChunkBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace kestrum {
namespace {

void write(char* room, const char* text) { std::strcpy(room, text); }

// REAPER asks the plug-ins on a track for their states while it writes the track's chunk, and a plug-in may read a
// chunk there in turn: the inner read must not write into the outer one's buffer.
TEST(ChunkBuffer, AReadInsideAnotherWritesIntoABufferOfItsOwn) {
  ChunkBuffer outer;
  write(outer.room(16), "outer chunk");
  {
    ChunkBuffer inner;
    write(inner.room(16), "inner");
    EXPECT_EQ("inner", inner.text());
  }
  EXPECT_EQ("outer chunk", outer.text());
}

TEST(ChunkBuffer, ARefusedReadLeavesTheEmptyTextAndAWholeOneEndsAtTheBuffersEnd) {
  ChunkBuffer buffer;
  write(buffer.room(8), "earlier");
  buffer.room(8);
  EXPECT_EQ("", buffer.text()) << "nothing written into the new room";

  std::memset(buffer.room(8), 'x', 8);
  EXPECT_EQ("xxxxxxxx", buffer.text()) << "no NUL written: the text ends with the room";

  const int beyondKept = static_cast<int>(ChunkBuffer::keptLimit) + 10;
  char* large = buffer.room(beyondKept);
  std::memset(large, 'y', static_cast<std::size_t>(beyondKept));
  EXPECT_EQ(static_cast<std::size_t>(beyondKept), buffer.text().size());
}

}  // namespace
}  // namespace kestrum
