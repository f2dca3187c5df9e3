/*
 * Checks how a region, a start and a length within a chunk's text, is validated, moved, split into
 * lines and searched. Moves and searches give new regions with absolute positions, so calls can be
 * chained and a failure shows only in the last result. A failed move yields an empty region, while
 * a failed search yields no region at all. The tests use either short literal texts, whose offsets
 * can be counted by hand, or one shared track chunk with nested blocks.
 */
#include "kestrum/Chunk.h"
#include "kestrum/ChunkRegion.h"

#include <gtest/gtest.h>

#include <string>

using kestrum::Chunk;
using kestrum::ChunkRegion;

namespace {

// Some tests hard-code offsets into this text: the NAME line starts at 7 and its text ends at 18.
// Changing the first two lines shifts them. The VST and JS blocks nest inside FXCHAIN, and
// FXCHAIN_REC shares its prefix to catch searches that match only part of a name.
const std::string trackChunk =
    "<TRACK\n"
    "NAME \"Bass\"\n"
    "<FXCHAIN\n"
    "SHOW 0\n"
    "<VST \"VST: ReaEQ (Cockos)\" reaeq.dll 0 \"\" 1\n"
    "ZXE=\n"
    ">\n"
    "FXID {5FF5FB09-9102-4CBA-A3FB-3467BA1BFE5D}\n"
    "<JS utility/volume \"\"\n"
    "0 -\n"
    ">\n"
    ">\n"
    "<FXCHAIN_REC\n"
    "SHOW 0\n"
    ">\n"
    ">\n";

std::string text(const ChunkRegion& region) { return region.content().to_string(); }

// A search without result prints as a marker, so it cannot be mistaken for an invalid region,
// whose content is the empty text.
std::string text(const boost::optional<ChunkRegion>& region) {
  return region ? region->content().to_string() : "<none>";
}

class ChunkRegionOfTrack : public testing::Test {
 protected:
  Chunk chunk{trackChunk};
  // Initialized from chunk, so it must stay declared after it.
  ChunkRegion whole = chunk.region();

  // Takes the first occurrence, so "SHOW 0" means the line in FXCHAIN, not the one in FXCHAIN_REC.
  // The part must occur in the track chunk, otherwise the position is meaningless.
  int positionOf(const std::string& part) const { return static_cast<int>(trackChunk.find(part)); }
  ChunkRegion regionOf(const std::string& part) const {
    return ChunkRegion(chunk, positionOf(part), static_cast<int>(part.size()));
  }
};

TEST(ChunkRegion, IsValidOnlyWhenNonEmptyAndInsideTheText) {
  const Chunk chunk("abc\n");
  const struct {
    int start;
    int length;
    // The text has 4 characters, and start plus length may reach 4 but not pass it: {3, 1} ends at
    // 4 and is valid, {2, 3} would end at 5 and is not.
    bool valid;
  } cases[] = {{0, 4, true}, {3, 1, true},   {0, 0, false},  {2, 0, false}, {4, 0, false},
               {2, 3, false}, {5, 1, false}, {-1, 2, false}, {2, -1, false}};
  for (const auto& c : cases) {
    const ChunkRegion region(chunk, c.start, c.length);
    EXPECT_EQ(region.isValid(), c.valid) << c.start << "+" << c.length;
    if (!c.valid) {
      EXPECT_TRUE(region.content().empty());
    }
  }
  EXPECT_FALSE(Chunk("").region().isValid());
}

TEST(ChunkRegion, TellsTagsAndTheirNames) {
  const struct {
    const char* content;
    // A name counts only once a blank or line feed ends it. So "<FXCHAIN" is a tag without a name,
    // while "< blank" has an empty one because the blank follows the bracket directly.
    const char* name;  // null: no name
  } cases[] = {{"<VST \"VST: ReaEQ (Cockos)\" reaeq.dll 0 \"\" 1", "VST"},
               {"<JS utility/volume \"\"", "JS"},
               {"<FXCHAIN\nSHOW 0", "FXCHAIN"},
               {"<FXCHAIN_REC\n", "FXCHAIN_REC"},
               {"< blank", ""},
               {"<FXCHAIN", nullptr},
               {"NAME x", nullptr}};
  for (const auto& c : cases) {
    const ChunkRegion region = Chunk(c.content).region();
    const auto name = region.tagName();
    if (c.name == nullptr) {
      EXPECT_FALSE(name) << c.content;
    } else {
      ASSERT_TRUE(name) << c.content;
      EXPECT_EQ(*name, c.name);
    }
  }
  EXPECT_TRUE(Chunk("<FXCHAIN").region().isTag());
  EXPECT_FALSE(Chunk(" <FXCHAIN").region().isTag());
}

TEST(ChunkRegion, ComparesItsContentWithTexts) {
  // The region outlives the temporary Chunk, so it has to keep the text alive itself. "WAK 0" and
  // its line feed take 6 characters, which puts BYPASS at 6.
  const ChunkRegion region = Chunk("WAK 0\nBYPASS 0 0 0").region().subRegion(6, 6);
  EXPECT_EQ(text(region), "BYPASS");
  EXPECT_TRUE(region.startsWith("BY"));
  EXPECT_TRUE(region.endsWith("ASS"));
  EXPECT_TRUE(region.contains("PAS"));
  EXPECT_FALSE(region.startsWith("BYPASS 0")) << "longer than the region";
  EXPECT_FALSE(region.endsWith("0\nBYPASS")) << "longer than the region";
  // A "0" stands both before and after the region in the text, but neither may count.
  EXPECT_FALSE(region.contains("0"));
  // An empty text would match in any valid region, so these checks show that validity is tested
  // first.
  const ChunkRegion invalid = region.subRegion(0, 0);
  EXPECT_FALSE(invalid.startsWith(""));
  EXPECT_FALSE(invalid.contains(""));
}

TEST(ChunkRegion, FirstAndLastLine) {
  const Chunk chunk("one\ntwo\nthree\n");
  EXPECT_EQ(text(chunk.region().firstLine()), "one");
  EXPECT_FALSE(chunk.region().lastLine().isValid()) << "a region ending in a line feed has an empty last line";
  EXPECT_EQ(text(chunk.region().moveEndBackBy(1).lastLine()), "three");
  // The region covers "two" without a line feed on either side, so it is both its own first and
  // last line, although the text goes on behind it.
  const ChunkRegion withoutLineFeed(chunk, 4, 3);
  EXPECT_EQ(text(withoutLineFeed.firstLine()), "two");
  EXPECT_EQ(withoutLineFeed.firstLine().startPos(), 4);
  EXPECT_EQ(text(withoutLineFeed.lastLine()), "two");
}

TEST_F(ChunkRegionOfTrack, AfterBeforeAndSubRegionsCarryAbsolutePositions) {
  const ChunkRegion name = regionOf("NAME \"Bass\"");
  EXPECT_EQ(name.startPos(), 7);
  EXPECT_EQ(name.endPos(), 18);
  EXPECT_EQ(text(name.before()), "<TRACK\n");
  EXPECT_EQ(name.after().endPos(), static_cast<int>(trackChunk.size()));
  EXPECT_EQ(text(name.subRegion(6, 4)), "Bass");
  // The offset given to subRegion() is relative to the region, but the result is absolute: 7 + 6 =
  // 13.
  EXPECT_EQ(name.subRegion(6, 4).startPos(), 13);
  EXPECT_FALSE(whole.after().isValid()) << "nothing follows the whole text";
}

TEST_F(ChunkRegionOfTrack, MovingTheStartBackAndTheEndForwardAreAsymmetricAtTheTextEnds) {
  const ChunkRegion firstLine = whole.firstLine();
  const ChunkRegion startBack = firstLine.moveStartBackTo("<");
  EXPECT_FALSE(startBack.isValid()) << "nothing lies before position 0";
  EXPECT_EQ(startBack.startPos(), 0);

  const ChunkRegion lastLine(chunk, static_cast<int>(trackChunk.size()) - 2, 2);
  const ChunkRegion endForward = lastLine.moveEndForwardTo("x");
  EXPECT_TRUE(endForward.isValid()) << "a region at the text end comes back unchanged";
  EXPECT_EQ(endForward.startPos(), lastLine.startPos());
  EXPECT_EQ(endForward.length(), lastLine.length());

  const Chunk unterminated("A 1\nB 2");
  // The end stands at 1. The next line's end would be a second line feed, but the text has only
  // the one at 3, so the move fails.
  const ChunkRegion lineA(unterminated, 0, 1);
  EXPECT_FALSE(lineA.moveEndForwardToNextLineEnd().isValid()) << "a last line without line feed cannot be reached";
  // Here the end is at 5, short of the text's end at 7, and no line feed follows. In the next
  // check the end is already at 7, so the region is kept.
  EXPECT_FALSE(ChunkRegion(unterminated, 4, 1).moveEndForwardToLineEnd().isValid());
  EXPECT_EQ(text(ChunkRegion(unterminated, 4, 3).moveEndForwardToLineEnd()), "B 2") << "already at the text end";
}

TEST_F(ChunkRegionOfTrack, MovesItsEndsToLinesAndTexts) {
  const ChunkRegion fxid = regionOf("FXID");
  const std::string fxidLine = "FXID {5FF5FB09-9102-4CBA-A3FB-3467BA1BFE5D}";
  EXPECT_EQ(text(fxid.moveEndForwardToLineEnd()), fxidLine);
  EXPECT_EQ(text(fxid.moveStartBackToLineStart().moveEndForwardToLineEnd()), fxidLine);
  EXPECT_EQ(text(fxid.moveStartBackToPreviousLineStart().moveEndForwardToLineEnd()), ">\n" + fxidLine);
  // A line end lies before the line feed. Reaching the next line's end therefore crosses one line
  // feed and stops before the second.
  EXPECT_EQ(text(fxid.moveEndForwardToNextLineEnd()), fxidLine + "\n<JS utility/volume \"\"");
  EXPECT_EQ(regionOf("ZXE=").moveStartBackToLineStartingWith("<VST").startPos(), positionOf("<VST"));
  // When the end moves forward to a line, it stops before that line's text, which stays outside
  // the region.
  EXPECT_EQ(regionOf("SHOW 0").moveEndForwardToLineStartingWith("FXID").endPos(), positionOf("FXID"));
  EXPECT_FALSE(whole.firstLine().moveStartBackToLineStart().isValid()) << "no line feed before the first line";

  const ChunkRegion fxChain = *whole.findFirstTagNamed(0, "FXCHAIN");
  EXPECT_EQ(text(fxChain.moveStartForwardTo("FXID").firstLine()), "FXID {5FF5FB09-9102-4CBA-A3FB-3467BA1BFE5D}");
  EXPECT_EQ(fxChain.moveStartForwardToLineStart().startPos(), positionOf("SHOW 0"));
  EXPECT_EQ(fxChain.moveStartForwardToLineStartingWith("<JS").startPos(), positionOf("<JS"));
  EXPECT_EQ(fxChain.moveEndBackTo("FXID").endPos(), positionOf("FXID"));
  // The block ends with its own closing '>', so the nearest such line going back is that one, and
  // the end moves by a single character. Going back to a line end instead leaves the JS block's
  // '>' as last line.
  EXPECT_EQ(fxChain.moveEndBackToLineStartingWith(">").endPos(), fxChain.endPos() - 1);
  EXPECT_EQ(text(fxChain.moveEndBackToLineEnd().lastLine()), ">");
  EXPECT_EQ(text(fxChain.moveStartForwardBy(1).moveEndBackBy(1).firstLine()), "FXCHAIN");
}

TEST_F(ChunkRegionOfTrack, AFailedMoveGivesAnEmptyRegionThatLaterMovesKeep) {
  const ChunkRegion name = regionOf("NAME \"Bass\"");
  // FXID lies behind the NAME line. Moving the start forward or the end back searches only within
  // the region, so both fail although the text exists further on.
  const ChunkRegion failures[] = {name.moveStartForwardTo("FXID"), name.moveEndBackTo("FXID"),
                                  name.moveEndForwardTo("nowhere"), name.moveStartBackTo("nowhere"),
                                  name.moveEndBackToLineStartingWith("x"),
                                  name.moveStartForwardToLineStartingWith("x")};
  for (const ChunkRegion& failed : failures) {
    EXPECT_FALSE(failed.isValid());
    EXPECT_EQ(failed.startPos(), name.startPos()) << "start kept";
    // On a valid region moving the start back by 2 would turn 7 into 5. An invalid one passes
    // through the whole chain with its start unchanged.
    const ChunkRegion chained = failed.moveEndForwardBy(5).moveStartBackBy(2).firstLine().after();
    EXPECT_FALSE(chained.isValid());
    EXPECT_EQ(chained.startPos(), name.startPos());
  }
}

TEST_F(ChunkRegionOfTrack, FindsTextsAndLinesAtLineStarts) {
  EXPECT_EQ(text(whole.findFirstString("SHOW 0")), "SHOW 0");
  EXPECT_EQ(whole.findFirstString("SHOW 0")->startPos(), positionOf("SHOW 0"));
  EXPECT_FALSE(whole.findFirstString("AUTO_RECARM"));

  EXPECT_EQ(text(whole.findLineStartingWith("<TRACK")), "<TRACK") << "a line at the region's first character";
  EXPECT_EQ(text(whole.findLineStartingWith("FXID")), "FXID {5FF5FB09-9102-4CBA-A3FB-3467BA1BFE5D}");
  EXPECT_FALSE(whole.findTextAtLineStart("Bass")) << "not at a line start";
  EXPECT_FALSE(whole.findTextAtLineStart(" SHOW"));
  // Only the searched text is returned here, whereas findLineStartingWith() extends the match to
  // the end of its line.
  EXPECT_EQ(whole.findTextAtLineStart("SHOW")->length(), 4);

  const ChunkRegion nameStart = regionOf("NAME");
  EXPECT_EQ(text(nameStart.findLineStartingWith("NA")), "NAME \"Bass\"") << "the line may run past the region";
  EXPECT_FALSE(Chunk("AB").region().subRegion(0, 1).findTextAtLineStart("AB")) << "longer than the region";
}

TEST(ChunkRegion, FindsALineBreakFollowedByOneOfASet) {
  // The line feeds stand at 1, 3, 6, 8 and 10, with '<' at 4 and '>' at 9. From 0 the first one
  // followed by a bracket is at 3, from 4 it is at 8. The one at 10 has nothing after it and never
  // matches, and a start beyond the text finds nothing.
  const ChunkRegion region = Chunk("a\nb\n<c\nd\n>\n").region();
  const struct {
    const char* pattern;
    const char* characters;
    int from;
    int expected;
  } cases[] = {{"\n", "<>", 0, 3},  {"\n", "<>", 4, 8},  {"\n", ">", 0, 8}, {"\n", "", 0, -1},
               {"\n", "x", 0, -1},  {"\n<", "c", 0, 3},  {"\n", "<>", 9, -1}, {"\n", "<>", 20, -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(region.findLineBreakFollowedByOneOf(c.pattern, c.characters, c.from), c.expected)
        << c.pattern << " " << c.characters << " from " << c.from;
  }
}

TEST_F(ChunkRegionOfTrack, TagBlocksCountNestedBlocks) {
  const boost::optional<ChunkRegion> fxChain = whole.tagAt(positionOf("<FXCHAIN\n"));
  ASSERT_TRUE(fxChain);
  EXPECT_TRUE(fxChain->startsWith("<FXCHAIN\nSHOW 0\n<VST"));
  EXPECT_TRUE(fxChain->endsWith("0 -\n>\n>")) << "it ends with the outer closing line's '>'";
  // The track's block runs to its closing '>' and leaves out the final line feed, hence one
  // character less than the text.
  EXPECT_EQ(text(whole.tagAt(0)), trackChunk.substr(0, trackChunk.size() - 1));
  EXPECT_FALSE(whole.tagAt(-1));
  // The only closing line belongs to the inner FXCHAIN, so TRACK stays open.
  EXPECT_FALSE(Chunk("<TRACK\n<FXCHAIN\n>\n").region().tagAt(0)) << "never closed";

  const ChunkRegion inner = whole.subRegion(0, positionOf("<FXCHAIN_REC"));
  EXPECT_EQ(text(inner.findFirstTagAfter(positionOf("SHOW 0"))),
            "<VST \"VST: ReaEQ (Cockos)\" reaeq.dll 0 \"\" 1\nZXE=\n>");
  EXPECT_EQ(text(inner.findFirstTagAfter(positionOf("<JS"))), "<JS utility/volume \"\"\n0 -\n>");
  // A tag exactly at the given position is still found, as the check above shows. One character
  // further only FXCHAIN_REC would follow, and that lies outside this region.
  EXPECT_FALSE(inner.findFirstTagAfter(positionOf("<JS") + 1));
}

TEST(ChunkRegion, FindsTagsByNameOnlyAfterALineFeedAndWithTheWholeName) {
  const Chunk chunk(
      "<FXCHAIN_REC\nSHOW 0\n>\n"
      "<FXCHAIN\nSHOW 1\n>\n"
      "<FXCHAIN \"with blank\"\nSHOW 2\n>\n");
  const ChunkRegion region = chunk.region();
  EXPECT_EQ(text(region.findFirstTagNamed(0, "FXCHAIN")), "<FXCHAIN\nSHOW 1\n>");
  EXPECT_EQ(text(region.findFirstTagNamed(0, "FXCHAIN_REC")), "<none>") << "a tag on the first line is never found";
  // The first block takes 13 + 7 + 2 = 22 characters, so the second tag starts at 22. Searching
  // from 23 misses it and finds the third, whose name is ended by a blank instead of a line feed.
  EXPECT_EQ(text(region.findFirstTagNamed(23, "FXCHAIN")), "<FXCHAIN \"with blank\"\nSHOW 2\n>");
  EXPECT_EQ(text(region.moveStartForwardTo("SHOW 0").findFirstTagNamed(0, "FXCHAIN_REC")), "<none>");
  EXPECT_EQ(text(Chunk("x\n<FXCHAIN_REC\n>\n").region().findFirstTagNamed(0, "FXCHAIN")), "<none>");
}

}  // namespace
