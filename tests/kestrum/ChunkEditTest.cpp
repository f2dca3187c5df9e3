#include "kestrum/Chunk.h"
#include "kestrum/ChunkRegion.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

using kestrum::Chunk;
using kestrum::ChunkRegion;

namespace {

const std::string trackChunk =
    "<TRACK\n"
    "NAME \"Bass\"\n"
    "<FXCHAIN\n"
    "SHOW 0\n"
    ">\n"
    ">\n";

void expectInvalidRegion(const std::function<void()>& edit) {
  try {
    edit();
    ADD_FAILURE() << "no exception";
  } catch (const std::logic_error& error) {
    EXPECT_STREQ(error.what(), "Invalid region");
  }
}

TEST(ChunkEdit, InsertsALineAfterTheFirstLineWithoutAnExtraLineFeed) {
  Chunk chunk(trackChunk);
  chunk.insertAfterRegionAsBlock(chunk.region().firstLine(), "AUTO_RECARM 1");
  EXPECT_EQ(*chunk.content(), "<TRACK\nAUTO_RECARM 1\nNAME \"Bass\"\n<FXCHAIN\nSHOW 0\n>\n>\n");
}

TEST(ChunkEdit, InsertingABlockBeforeALineLeavesAnEmptyLineBeforeIt) {
  Chunk chunk(trackChunk);
  const ChunkRegion closingLine = *chunk.region().findFirstTagNamed(0, "FXCHAIN")->lastLine().findLineStartingWith(">");
  chunk.insertBeforeRegionAsBlock(closingLine, "BYPASS 0 0 0");
  EXPECT_EQ(*chunk.content(), "<TRACK\nNAME \"Bass\"\n<FXCHAIN\nSHOW 0\n\nBYPASS 0 0 0\n>\n>\n");
}

// The character at the position itself is tested, not the one before it: after a line feed one more is inserted.
TEST(ChunkEdit, InsertsALineFeedInsideTheTextWhereNoneStands) {
  const struct {
    int position;
    bool inserted;
  } cases[] = {{0, false}, {1, true}, {2, false}, {3, true}, {5, true}, {6, false}, {7, false}, {-1, false}};
  for (const auto& c : cases) {
    Chunk chunk("ab\ncdef");  // the last character stands at 6
    EXPECT_EQ(chunk.insertNewLineIfNeeded(c.position), c.inserted) << c.position;
    EXPECT_EQ(chunk.content()->size(), c.inserted ? 8u : 7u);
  }
}

TEST(ChunkEdit, ReplacesDeletesAndEncloses) {
  Chunk chunk(trackChunk);
  const ChunkRegion name = *chunk.region().findLineStartingWith("NAME");
  chunk.replaceRegion(name, "NAME \"Drums\"");
  EXPECT_EQ(*chunk.content(), "<TRACK\nNAME \"Drums\"\n<FXCHAIN\nSHOW 0\n>\n>\n");

  chunk.encloseRegion("<X\n", *chunk.region().findLineStartingWith("SHOW"), "\n>");
  EXPECT_EQ(*chunk.content(), "<TRACK\nNAME \"Drums\"\n<FXCHAIN\n<X\nSHOW 0\n>\n>\n>\n");

  chunk.deleteRegion(chunk.region().findFirstTagNamed(0, "FXCHAIN")->moveEndForwardBy(1));
  EXPECT_EQ(*chunk.content(), "<TRACK\nNAME \"Drums\"\n>\n");

  chunk.insertBeforeRegion(chunk.region(), "A");
  chunk.insertAfterRegion(chunk.region(), "Z");
  EXPECT_EQ(*chunk.content(), "A<TRACK\nNAME \"Drums\"\n>\nZ");
}

TEST(ChunkEdit, CopiesShareTheTextWhileRegionsKeepTheirNumbers) {
  const Chunk original(trackChunk);
  Chunk copy = original;
  const ChunkRegion name = *original.region().findLineStartingWith("NAME");
  copy.replaceRegion(name, "N");
  EXPECT_EQ(*original.content(), "<TRACK\nN\n<FXCHAIN\nSHOW 0\n>\n>\n");
  EXPECT_EQ(name.startPos(), 7);
  EXPECT_EQ(name.length(), 11);
  EXPECT_EQ(name.content().to_string(), "N\n<FXCHAIN\n") << "an old region now spans other characters";
  EXPECT_EQ(*name.parentChunk().content(), *copy.content());
}

TEST(ChunkEdit, AnInvalidRegionThrowsAndChangesNothing) {
  Chunk chunk(trackChunk);
  const ChunkRegion failedSearch = chunk.region().firstLine().moveStartForwardTo("nowhere");
  const ChunkRegion beyondTheEnd(chunk, 40, 10);
  for (const ChunkRegion& region : {failedSearch, beyondTheEnd}) {
    expectInvalidRegion([&] { chunk.replaceRegion(region, "x"); });
    expectInvalidRegion([&] { chunk.deleteRegion(region); });
    expectInvalidRegion([&] { chunk.insertBeforeRegion(region, "x"); });
    expectInvalidRegion([&] { chunk.insertAfterRegion(region, "x"); });
    expectInvalidRegion([&] { chunk.insertBeforeRegionAsBlock(region, "x"); });
    expectInvalidRegion([&] { chunk.insertAfterRegionAsBlock(region, "x"); });
    expectInvalidRegion([&] { chunk.encloseRegion("<", region, ">"); });
    EXPECT_EQ(*chunk.content(), trackChunk);
  }
}

// A region is made on one chunk and applied to another (the FX chain's move reads its chunk twice). With equal texts
// that works; where this chunk's text is too short for the positions, the edit is refused before any change.
TEST(ChunkEdit, ARegionOfAnotherChunkMustFitThisChunksText) {
  const Chunk source(trackChunk);
  const ChunkRegion lastLine = source.region().moveEndBackBy(1).lastLine();

  Chunk sameText(trackChunk);
  sameText.insertBeforeRegion(lastLine, "X");
  EXPECT_EQ(*sameText.content(), trackChunk.substr(0, trackChunk.size() - 2) + "X>\n");
  EXPECT_EQ(*source.content(), trackChunk);

  Chunk shorter("<TRACK\n>\n");
  expectInvalidRegion([&] { shorter.insertAfterRegion(lastLine, "X"); });
  expectInvalidRegion([&] { shorter.insertBeforeRegionAsBlock(lastLine, "X"); });
  expectInvalidRegion([&] { shorter.replaceRegion(ChunkRegion(source, 5, 6), "X"); });
  expectInvalidRegion([&] { shorter.encloseRegion("<", ChunkRegion(source, 5, 6), ">"); });
  shorter.deleteRegion(ChunkRegion(source, 0, 9));
  EXPECT_EQ(*shorter.content(), "") << "a span that fits is applied";
}

// The FX chain moves its last FX onto its own place this way: delete in one read, insert before the same block as
// found in a second read. The insertion point lies inside the shortened text, so this is allowed.
TEST(ChunkEdit, PutsABlockBackWhereItWasUsingARegionOfASecondRead) {
  const std::string text = "<TRACK\n<FXCHAIN\nBYPASS 0 0 0\nWAK 0\n>\n>\n";
  Chunk edited(text);
  const Chunk secondRead(text);
  const ChunkRegion source = edited.region().findLineStartingWith("BYPASS")->moveEndForwardToNextLineEnd();
  const ChunkRegion destination = secondRead.region().findLineStartingWith("BYPASS")->moveEndForwardToNextLineEnd();
  const std::string block = source.content().to_string();

  edited.deleteRegion(source);
  edited.insertBeforeRegionAsBlock(destination, block);
  EXPECT_EQ(*edited.content(), "<TRACK\n<FXCHAIN\n\nBYPASS 0 0 0\nWAK 0\n>\n>\n");
  EXPECT_EQ(*secondRead.content(), text);
}

}  // namespace
