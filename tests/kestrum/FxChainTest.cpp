/*
 * Exercises an FX chain against a simulated REAPER: lookups, adding by name or by chunk text,
 * replacing the block, moving, removing and comparing. A fresh track is made for each case, and
 * two helpers build views of its two chains from the test parameter, so the cases run once for
 * each kind. Tests change the chain through such a view and then look at it again, often through
 * Fx objects obtained before the change, which must follow their FX to its new index or become
 * unavailable.
 */
#include "kestrum/FxChain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rx/rx.h"
#include "kestrum/Fx.h"
#include "kestrum/Project.h"
#include "tests/kestrum/FxTexts.h"
#include "tests/support/reaper/SimulatedReaper.h"

namespace kestrum {
namespace {

// Every case runs on the normal chain and on the input chain.
class FxChainTest : public SimulatedReaper, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    SimulatedReaper::SetUp();
    // The track can be made only once the base has set up the simulated REAPER, which is why the
    // member is optional.
    track = Project(reaper.currentProject()).addTrack();
  }

  bool isInput() const { return GetParam(); }
  FxChain chain() const { return FxChain(*track, isInput()); }
  FxChain otherChain() const { return FxChain(*track, !isInput()); }
  // "<FXCHAIN" is also the beginning of "<FXCHAIN_REC", so tests that compare the start of a block
  // append a line break to tell the two apart.
  std::string tag() const { return isInput() ? "<FXCHAIN_REC" : "<FXCHAIN"; }

  std::vector<Fx> fxsOf(const FxChain& c) const {
    std::vector<Fx> result;
    // The handler fills a local by reference, so this relies on fxs() emitting its items before
    // subscribe() returns.
    c.fxs().subscribe([&](const Fx& fx) { result.push_back(fx); });
    return result;
  }

  std::vector<std::string> namesOf(const FxChain& c) const {
    std::vector<std::string> names;
    for (const Fx& fx : fxsOf(c)) names.push_back(fx.name());
    return names;
  }

  boost::optional<Track> track;
};

TEST_P(FxChainTest, anEmptyChainHasNoFxAndNoBlock) {
  const FxChain c = chain();
  EXPECT_EQ(0, c.fxCount());
  EXPECT_TRUE(fxsOf(c).empty());
  EXPECT_FALSE(c.fxByIndex(0));
  EXPECT_FALSE(c.firstFx());
  EXPECT_FALSE(c.lastFx());
  // Lookups by GUID return an Fx even when nothing matches, and its availability tells the
  // difference; the other lookups here return something empty instead.
  EXPECT_FALSE(c.fxByGuid("bla").isAvailable());
  EXPECT_FALSE(c.fxByGuidAndIndex("bla", 0).isAvailable());
  EXPECT_FALSE(c.firstFxByName("bla"));
  EXPECT_FALSE(c.chunk());
  EXPECT_FALSE(c.instrumentFx());
}

TEST_P(FxChainTest, anFxAddedByNameIsFoundByEveryLookup) {
  const FxChain c = chain();
  const boost::optional<Fx> added = c.addFxByOriginalName("ReaControlMIDI (Cockos)");
  ASSERT_TRUE(added);

  EXPECT_EQ(1, c.fxCount());
  EXPECT_EQ(1u, fxsOf(c).size());
  EXPECT_EQ(*added, *c.fxByIndex(0));
  EXPECT_EQ(*added, *c.firstFx());
  EXPECT_EQ(*added, *c.lastFx());
  EXPECT_EQ(*added, c.fxByGuid(added->guid()));
  EXPECT_EQ(*added, *c.firstFxByName("ReaControlMIDI (Cockos)"));
  // 32 hexadecimal digits and 4 hyphens make 36 characters; enclosing braces would make it 38.
  EXPECT_EQ(36u, added->guid().size());
  EXPECT_EQ(std::string::npos, added->guid().find_first_of("{}"));
  // The FX sits at index 0, so the hint 1 is wrong and the GUID must decide.
  const Fx withWrongHint = c.fxByGuidAndIndex(added->guid(), 1);
  EXPECT_TRUE(withWrongHint.isAvailable());
  EXPECT_EQ(0, withWrongHint.index()) << "the hint corrects itself";
  EXPECT_FALSE(c.firstFxByName("bla"));
  EXPECT_EQ(0, otherChain().fxCount()) << "the other chain stays empty";

  const boost::optional<ChunkRegion> block = c.chunk();
  ASSERT_TRUE(block);
  EXPECT_TRUE(block->startsWith(tag() + "\n"));
  EXPECT_TRUE(block->endsWith("\n>"));
  // The first tag found from position 0 must be the chain's own, spanning the whole block: same
  // start, same length.
  const boost::optional<ChunkRegion> firstTag = block->findFirstTagAfter(0);
  ASSERT_TRUE(firstTag);
  EXPECT_EQ(block->startPos(), firstTag->startPos());
  EXPECT_EQ(block->length(), firstTag->length());
}

TEST_P(FxChainTest, aThirdFxByNameIsTheLastOne) {
  const FxChain c = chain();
  c.addFxByOriginalName("ReaControlMIDI (Cockos)");
  c.addFxByOriginalName("ReaSynth (Cockos)");
  const boost::optional<Fx> phaser = c.addFxByOriginalName("phaser");
  ASSERT_TRUE(phaser);

  EXPECT_EQ(3, c.fxCount());
  EXPECT_EQ(3u, fxsOf(c).size());
  EXPECT_EQ(*phaser, *c.fxByIndex(2));
  EXPECT_EQ(*phaser, *c.lastFx());
  EXPECT_EQ(*phaser, *c.firstFxByName("phaser"));
  EXPECT_NE(*phaser, *c.firstFxByName("ReaControlMIDI (Cockos)"));
  // With three FX the valid indexes are 0 to 2, so both neighbours of that range give nothing.
  EXPECT_FALSE(c.fxByIndex(3));
  EXPECT_FALSE(c.fxByIndex(-1));
}

TEST_P(FxChainTest, anUnknownPluginIsNotAdded) {
  EXPECT_FALSE(chain().addFxByOriginalName("bla"));
  EXPECT_EQ(0, chain().fxCount());
}

TEST_P(FxChainTest, theInstrumentIsFoundInTheNormalChainOnly) {
  const FxChain c = chain();
  c.addFxByOriginalName("ReaControlMIDI (Cockos)");
  c.addFxByOriginalName("ReaSynth (Cockos)");
  // The instrument is added second, so a result of index 1 cannot come from simply taking the
  // first FX.
  const boost::optional<Fx> instrument = c.instrumentFx();
  if (isInput()) {
    EXPECT_FALSE(instrument);
  } else {
    ASSERT_TRUE(instrument);
    EXPECT_EQ(1, instrument->index());
    EXPECT_EQ("VSTi: ReaSynth (Cockos)", instrument->name());
  }
}

TEST_P(FxChainTest, stockModel_anFxAddedByChunkLandsAtTheEndWithTheTextsGuidAndState) {
  const FxChain c = chain();
  c.addFxByOriginalName("ReaControlMIDI (Cockos)");

  const boost::optional<Fx> added = c.addFxByChunk(fxtexts::reaSynthFxText);
  ASSERT_TRUE(added);
  EXPECT_EQ(1, added->index());
  // The GUID is the one in the text, not a new one, so an FX created from a chunk can be found by
  // the GUID written there.
  EXPECT_EQ(fxtexts::reaSynthGuid, added->guid());
  EXPECT_EQ("VSTi: ReaSynth (Cockos)", added->name());
  EXPECT_EQ("-6.00", added->parameterByIndex(5).formattedValue());
  EXPECT_EQ(2, c.fxCount());
}

TEST_P(FxChainTest, anFxAddedByChunkToAChainWithoutBlockCreatesTheChainsOwnBlock) {
  const FxChain c = chain();
  const boost::optional<Fx> added = c.addFxByChunk(fxtexts::reaSynthFxText);
  ASSERT_TRUE(added);
  EXPECT_EQ(0, added->index());
  EXPECT_EQ(fxtexts::reaSynthGuid, added->guid());
  EXPECT_EQ(1, c.fxCount());
  EXPECT_EQ(0, otherChain().fxCount());
  ASSERT_TRUE(c.chunk());
  EXPECT_TRUE(c.chunk()->startsWith(tag() + "\n"));
}

TEST_P(FxChainTest, settingTheOtherChainsBlockLeavesThisChainIntact) {
  const FxChain c = chain();
  const Fx first = *c.addFxByOriginalName("ReaControlMIDI (Cockos)");
  const Fx second = *c.addFxByOriginalName("phaser");
  const FxChain other = otherChain();

  // The tag name is the opposite of this chain's, since the block belongs to the other chain.
  other.setChunk(fxtexts::twoReaSynthChainBlock(isInput() ? "FXCHAIN" : "FXCHAIN_REC"));

  EXPECT_EQ(2, other.fxCount());
  EXPECT_EQ(fxtexts::reaSynthGuid, other.firstFx()->guid());
  EXPECT_EQ(2, c.fxCount());
  EXPECT_TRUE(first.isAvailable());
  EXPECT_TRUE(second.isAvailable());
  EXPECT_EQ(1, second.index());
}

TEST_P(FxChainTest, settingAChainBlockReplacesTheWholeChain) {
  const FxChain c = chain();
  const Fx old = *c.addFxByOriginalName("ReaControlMIDI (Cockos)");
  // substr(1) drops the leading "<": "<FXCHAIN_REC" becomes "FXCHAIN_REC", the form the helper
  // takes.
  c.setChunk(fxtexts::twoReaSynthChainBlock(tag().substr(1)));
  EXPECT_EQ(2, c.fxCount());
  // Index 0 is occupied again after the replacement, but by an FX with another GUID, so the old
  // object must not pass for it.
  EXPECT_FALSE(old.isAvailable());
  EXPECT_EQ((std::vector<std::string>{"VSTi: ReaSynth (Cockos)", "VSTi: ReaSynth (Cockos)"}), namesOf(c));
}

TEST_P(FxChainTest, movingTheFirstOfTwoFxSwapsThem) {
  const FxChain c = chain();
  const Fx first = *c.addFxByOriginalName("ReaControlMIDI (Cockos)");
  const Fx second = *c.addFxByOriginalName("ReaSynth (Cockos)");
  first.parameterByIndex(0).setNormalizedValue(0.5);

  c.moveFx(first, 1);

  EXPECT_EQ(1, first.index());
  EXPECT_EQ(0, second.index());
  EXPECT_EQ((std::vector<std::string>{"VSTi: ReaSynth (Cockos)", "VST: ReaControlMIDI (Cockos)"}), namesOf(c));
  EXPECT_EQ(0.5, first.parameterByIndex(0).normalizedValue()) << "the values move with the block";

  c.moveFx(first, 0);
  EXPECT_EQ(0, first.index());
  EXPECT_EQ(1, second.index());
}

TEST_P(FxChainTest, movingBeyondTheEndMeansTheLastPosition) {
  const FxChain c = chain();
  const Fx first = *c.addFxByOriginalName("ReaControlMIDI (Cockos)");
  c.addFxByOriginalName("ReaSynth (Cockos)");
  const Fx third = *c.addFxByOriginalName("phaser");

  // Index 10 is brought down to the last one, 2; the FX behind the moved one close the gap, so the
  // third goes from 2 to 1.
  c.moveFx(first, 10);
  EXPECT_EQ(2, first.index());
  EXPECT_EQ(1, third.index());

  // The last one moved beyond the end is taken out and put back at the same place.
  c.moveFx(first, 5);
  EXPECT_EQ(2, first.index());
  EXPECT_EQ(3, c.fxCount());
}

TEST_P(FxChainTest, movesThatMakeNoSenseWriteNothing) {
  const FxChain c = chain();
  const Fx first = *c.addFxByOriginalName("ReaControlMIDI (Cockos)");
  c.addFxByOriginalName("ReaSynth (Cockos)");
  // It has index 0 in its own chain, just as the first FX has in this one. A check of the index
  // alone would confuse the two and move or remove the wrong one.
  const Fx ofOtherChain = *otherChain().addFxByOriginalName("phaser");
  const Fx gone = c.fxByGuid("bla");
  // Setting up the chains may write chunks too; only calls after this point count.
  reaper.clearCallLog();

  c.moveFx(first, 0);          // already there
  c.moveFx(first, -1);         // no such index
  c.moveFx(gone, 1);           // not available
  c.moveFx(ofOtherChain, 1);   // of the other chain
  c.removeFx(ofOtherChain);
  c.removeFx(gone);

  EXPECT_EQ(0, reaper.callCount("SetTrackStateChunk"));
  EXPECT_EQ(0, first.index());
  EXPECT_TRUE(ofOtherChain.isAvailable());
}

TEST_P(FxChainTest, anFxOfAnotherTrackIsNeitherMovedNorRemovedHere) {
  const Track otherTrack = Project(reaper.currentProject()).addTrack();
  const FxChain c = chain();
  c.addFxByOriginalName("ReaControlMIDI (Cockos)");
  c.addFxByOriginalName("ReaSynth (Cockos)");
  // Same kind of chain and index 0 again, but on another track, so neither kind nor index is
  // enough to accept it.
  const Fx foreign = *FxChain(otherTrack, isInput()).addFxByOriginalName("phaser");
  reaper.clearCallLog();

  c.moveFx(foreign, 1);
  c.removeFx(foreign);

  EXPECT_EQ(0, reaper.callCount("SetTrackStateChunk"));
  EXPECT_EQ(2, c.fxCount());
  EXPECT_TRUE(foreign.isAvailable());
}

TEST_P(FxChainTest, removingTheFirstOfTwoFxLeavesTheSecondAtIndexZero) {
  const FxChain c = chain();
  const Fx first = *c.addFxByOriginalName("ReaControlMIDI (Cockos)");
  const Fx second = *c.addFxByOriginalName("ReaSynth (Cockos)");

  c.removeFx(first);

  EXPECT_EQ(1, c.fxCount());
  EXPECT_FALSE(first.isAvailable());
  EXPECT_TRUE(second.isAvailable());
  EXPECT_EQ(0, second.index());
}

TEST_P(FxChainTest, chainsAreEqualByTrackAndKind) {
  const Track otherTrack = Project(reaper.currentProject()).addTrack();
  EXPECT_EQ(chain(), FxChain(*track, isInput()));
  EXPECT_NE(chain(), otherChain());
  EXPECT_NE(chain(), FxChain(otherTrack, isInput()));
}

// false runs as Normal and true as Input; these become part of the test names, where GoogleTest
// allows only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(BothChains, FxChainTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Input" : "Normal"; });

}  // namespace
}  // namespace kestrum
