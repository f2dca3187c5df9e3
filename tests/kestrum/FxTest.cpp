/*
 * Checks how an Fx finds its plug-in in a track's chain and what can be done through it: reading
 * properties, replacing chunks, changing presets and showing windows. An Fx holding a GUID finds
 * its plug-in again after the chain has changed, while one made from an index alone can use
 * REAPER's operations but has no chunk. Chunk tests write text into one FX and then check that
 * both FX kept their identity and place. Every test runs once per chain, with the parameter
 * choosing the chain and flag() supplying the matching offset for FX numbers.
 */
#include "kestrum/Fx.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "platform/rx/rx.h"
#include "kestrum/FxChain.h"
#include "kestrum/Project.h"
#include "tests/kestrum/FxTexts.h"
#include "tests/support/reaper/SimulatedReaper.h"

namespace kestrum {
namespace {

// A track whose chain (normal or input, per case) holds ReaControlMIDI and ReaSynth.
class FxTest : public SimulatedReaper, public ::testing::WithParamInterface<bool> {
 protected:
  // midi ends up at index 0 and synth at index 1, which the tests rely on. A failed assertion in
  // SetUp() keeps the test body from running, so tests may dereference both without checking.
  void SetUp() override {
    SimulatedReaper::SetUp();
    track = Project(reaper.currentProject()).addTrack();
    midi = chain().addFxByOriginalName("ReaControlMIDI (Cockos)");
    synth = chain().addFxByOriginalName("ReaSynth (Cockos)");
    ASSERT_TRUE(midi && synth);
  }

  bool isInput() const { return GetParam(); }
  FxChain chain() const { return FxChain(*track, isInput()); }
  // Offset between an index within the chain and REAPER's FX number: the second FX is 1 in the
  // normal chain and 0x1000001 in the input chain.
  int flag() const { return isInput() ? 0x1000000 : 0; }

  // Turns the outcome into text so that a test can compare it in one line. Exceptions not derived
  // from std::logic_error pass through and fail the test.
  static std::string messageOf(const std::function<void()>& operation) {
    try {
      operation();
    } catch (const std::logic_error& error) {
      return error.what();
    }
    return "no exception";
  }

  boost::optional<Track> track;
  boost::optional<Fx> midi;
  boost::optional<Fx> synth;
};

TEST_P(FxTest, knowsItsPositionIdentityAndPlugin) {
  EXPECT_EQ(0, midi->index());
  EXPECT_EQ(1, synth->index());
  EXPECT_EQ(flag() + 0, midi->queryIndex());
  EXPECT_EQ(flag() + 1, synth->queryIndex());
  // 32 hexadecimal digits and 4 hyphens make 36 characters, so the GUID comes without braces. The
  // FXID line checked below puts them back.
  EXPECT_EQ(36u, midi->guid().size());
  EXPECT_NE(midi->guid(), synth->guid());
  EXPECT_EQ("VST: ReaControlMIDI (Cockos)", midi->name());
  EXPECT_EQ("VSTi: ReaSynth (Cockos)", synth->name());
  EXPECT_EQ("reacontrolmidi", midi->fileName());
  EXPECT_EQ("reasynth", synth->fileName());
  EXPECT_EQ(17, midi->parameterCount());
  EXPECT_EQ(15, synth->parameterCount());
  EXPECT_EQ(17u, midi->parameters().blockingCount());
  EXPECT_EQ(*track, midi->track());
  EXPECT_EQ(chain(), midi->chain());
  EXPECT_EQ(isInput(), midi->isInputFx());
  EXPECT_EQ("FXID {" + midi->guid() + "}", midi->fxIdLine());
}

TEST_P(FxTest, aJsPluginHasItsFileNameAndTag) {
  const Fx phaser = *chain().addFxByOriginalName("phaser");
  EXPECT_EQ(flag() + 2, phaser.queryIndex());
  EXPECT_EQ("JS: phaser", phaser.name());
  EXPECT_EQ("phaser", phaser.fileName());
  EXPECT_EQ(7, phaser.parameterCount());
  EXPECT_TRUE(phaser.tagChunk().startsWith("<JS phaser \"\""));
  EXPECT_TRUE(phaser.tagChunk().endsWith("\n>"));
}

TEST_P(FxTest, queryIndexesSplitIntoChainAndIndex) {
  // For the input chain 0x1000001 must split into index 1 and true, for the normal chain 1 into
  // index 1 and false.
  EXPECT_EQ(1, Fx::indexFromQueryIndex(flag() + 1).index);
  EXPECT_EQ(isInput(), Fx::indexFromQueryIndex(flag() + 1).isInputFx);
}

TEST_P(FxTest, chunksCoverTheBlockTheTagAndTheState) {
  // The block runs from the BYPASS line to the WAK line without a final line break. The tag is the
  // <VST ...> element inside it, and the state is the text inside the tag, without its header line
  // and closing bracket.
  const ChunkRegion block = midi->chunk();
  EXPECT_TRUE(block.startsWith("BYPASS 0 0 0\n"));
  EXPECT_TRUE(block.endsWith("\nWAK 0"));
  EXPECT_TRUE(block.contains(midi->fxIdLine()));
  EXPECT_FALSE(block.contains(synth->fxIdLine()));

  const ChunkRegion tag = midi->tagChunk();
  EXPECT_TRUE(tag.startsWith("<VST \"VST: ReaControlMIDI (Cockos)\" reacontrolmidi"));
  EXPECT_TRUE(tag.endsWith("\n>"));

  const ChunkRegion state = midi->stateChunk();
  EXPECT_TRUE(state.isValid());
  EXPECT_FALSE(state.contains("<"));
  EXPECT_FALSE(state.contains(">"));
  EXPECT_FALSE(state.startsWith("\n"));
  EXPECT_FALSE(state.endsWith("\n"));
}

TEST_P(FxTest, aDisabledFxShowsInItsBypassLine) {
  midi->disable();
  EXPECT_FALSE(midi->isEnabled());
  // The first number of the BYPASS line is the reverse of isEnabled(): 1 means disabled.
  EXPECT_TRUE(midi->chunk().startsWith("BYPASS 1 "));
  midi->enable();
  EXPECT_TRUE(midi->isEnabled());
}

TEST_P(FxTest, anIndexBasedFxHasNoChunkAndWritesNothing) {
  // An Fx made this way holds an index but no GUID, so its block cannot be identified in the
  // track's chunk.
  const Fx byIndex = chain().fxByIndexUnchecked(0);
  // Cleared so that the count below covers the two failing calls alone. The failure must come
  // before anything is written to the track.
  reaper.clearCallLog();
  EXPECT_EQ("FX chunk not found", messageOf([&] { byIndex.chunk(); }));
  EXPECT_EQ("FX chunk not found", messageOf([&] { byIndex.setStateChunk("x"); }));
  EXPECT_EQ(0, reaper.callCount("SetTrackStateChunk"));
  EXPECT_EQ("VST: ReaControlMIDI (Cockos)", byIndex.name()) << "its REAPER operations work";
}

TEST_P(FxTest, removingTheFirstFxLeavesTheSecondResolvable) {
  chain().removeFx(*midi);
  EXPECT_FALSE(midi->isAvailable());
  EXPECT_EQ("FX not loadable", messageOf([&] { midi->name(); }));
  EXPECT_TRUE(synth->isAvailable());
  // The synth was at index 1 when its handle was made. The handle finds its plug-in by GUID at the
  // new place, so callers need not fetch a new one after a removal.
  EXPECT_EQ(0, synth->index());
  EXPECT_EQ(flag(), synth->queryIndex());
}

TEST_P(FxTest, aGuidBasedFxFollowsItsPluginAfterAMove) {
  const Fx byGuidOnly = chain().fxByGuid(synth->guid());
  // The chain changes from midi, synth to synth, midi. Three handles made before the move must
  // follow, including one that was never given an index.
  chain().moveFx(*midi, 1);
  EXPECT_EQ(1, midi->index());
  EXPECT_EQ(0, synth->index());
  EXPECT_EQ(0, byGuidOnly.index());
  EXPECT_EQ("VSTi: ReaSynth (Cockos)", byGuidOnly.name());
}

TEST_P(FxTest, aWrongIndexHintIsCorrectedByGuidAndAnUnknownGuidNeverResolves) {
  // The hint 0 is where ReaControlMIDI is. The GUID found there does not match, so the chain is
  // searched and the synth turns up at 1.
  const Fx hinted = chain().fxByGuidAndIndex(synth->guid(), 0);
  EXPECT_TRUE(hinted.isAvailable());
  EXPECT_EQ(1, hinted.index());
  EXPECT_EQ(*synth, hinted);

  const Fx unknown = chain().fxByGuid("bla");
  EXPECT_FALSE(unknown.isAvailable());
  // An unresolved FX has index -1. index() may be asked for it, whereas queryIndex() throws
  // instead of building an FX number from -1.
  EXPECT_FALSE(unknown.invalidateIndex());
  EXPECT_EQ(-1, unknown.index());
  EXPECT_EQ("FX not loadable", messageOf([&] { unknown.queryIndex(); }));

  // The GUID of the other chain does not count.
  EXPECT_FALSE(FxChain(*track, !isInput()).fxByGuid(synth->guid()).isAvailable());
}

TEST_P(FxTest, anFxOfARemovedTrackIsUnavailable) {
  // The handle outlives its track. Asking for availability must still work, while reading a
  // property throws as it does for a removed FX.
  Project(reaper.currentProject()).removeTrack(*track);
  EXPECT_FALSE(synth->isAvailable());
  EXPECT_EQ("FX not loadable", messageOf([&] { synth->name(); }));
}

TEST_P(FxTest, equalityComparesTrackChainThenGuidsElseIndexes) {
  const FxChain c = chain();
  EXPECT_EQ(c.fxByIndexUnchecked(1), c.fxByIndexUnchecked(1));
  // With a GUID on one side only, the positions are compared: the synth resolves to 1 and equals
  // the other, while midi resolves to 0 and does not.
  EXPECT_EQ(*synth, c.fxByIndexUnchecked(1)) << "the GUID-based one resolves to index 1";
  EXPECT_NE(*midi, c.fxByIndexUnchecked(1));
  // Both handles carry the hint 1, so comparing indexes first would wrongly call them equal.
  EXPECT_NE(c.fxByGuidAndIndex(midi->guid(), 1), c.fxByGuidAndIndex(synth->guid(), 1)) << "GUIDs decide";
  EXPECT_NE(c.fxByIndexUnchecked(1), FxChain(*track, !isInput()).fxByIndexUnchecked(1));
  const Track other = Project(reaper.currentProject()).addTrack();
  EXPECT_NE(c.fxByIndexUnchecked(1), FxChain(other, isInput()).fxByIndexUnchecked(1));
}

TEST_P(FxTest, settingTheBlockOfAnotherPluginKeepsGuidAndIndexes) {
  const std::string synthGuid = synth->guid();
  // The copied block contains ReaControlMIDI's FXID line. Written unchanged, it would leave two FX
  // with the same GUID, so the synth's own GUID has to replace it.
  synth->setChunk(midi->chunk().content().to_string());
  EXPECT_EQ(synthGuid, synth->guid());
  EXPECT_TRUE(synth->isAvailable());
  EXPECT_EQ("VST: ReaControlMIDI (Cockos)", synth->name());
  EXPECT_EQ(0, midi->index());
  EXPECT_EQ(1, synth->index());
  EXPECT_EQ(2, chain().fxCount());
}

TEST_P(FxTest, stockModel_anIndentedForeignFxIdIsReplacedToo) {
  const std::string synthGuid = synth->guid();
  // This text indents its FXID line and names a GUID that is not in the chain. The line must be
  // recognised despite the indentation, or midi would lose its GUID and its handle would stop
  // resolving.
  midi->setChunk(fxtexts::reaSynthFxText);
  EXPECT_EQ("VSTi: ReaSynth (Cockos)", midi->name());
  EXPECT_TRUE(midi->isAvailable()) << "it keeps its own GUID";
  EXPECT_FALSE(chain().fxByGuid(fxtexts::reaSynthGuid).isAvailable());
  EXPECT_EQ(synthGuid, synth->guid());
  EXPECT_EQ(1, synth->index());
}

TEST_P(FxTest, stockModel_tagAndStateTextsReplaceThePluginAndItsValues) {
  // Moves the volume away from the value stored in the texts. Otherwise "-6.00" could appear below
  // without the state having been applied.
  synth->parameterByIndex(5).setNormalizedValue(0.0);
  ASSERT_NE("-6.00", synth->parameterByIndex(5).formattedValue());

  synth->setStateChunk(fxtexts::reaSynthStateText);
  EXPECT_EQ("-6.00", synth->parameterByIndex(5).formattedValue());
  EXPECT_EQ(1, synth->index());
  EXPECT_EQ("VSTi: ReaSynth (Cockos)", synth->name());

  // The tag text holds both the plug-in header and its state, so midi becomes a ReaSynth with the
  // stored volume. The BYPASS and FXID lines lie outside the tag, so its GUID stays.
  midi->setTagChunk(fxtexts::reaSynthTagText);
  EXPECT_EQ(0, midi->index());
  EXPECT_EQ("VSTi: ReaSynth (Cockos)", midi->name());
  EXPECT_EQ("-6.00", midi->parameterByIndex(5).formattedValue());
  EXPECT_EQ(1, synth->index());
}

TEST_P(FxTest, anInvalidRegionWritesNothing) {
  // The region is built before the call log is cleared, as reading the chunk is not what the test
  // counts. The check must reject the region before the track is written.
  const ChunkRegion invalid(midi->chunk().parentChunk(), 0, 0);
  reaper.clearCallLog();
  EXPECT_EQ("Invalid region", messageOf([&] { midi->replaceChunkRegion(invalid, "x"); }));
  EXPECT_EQ(0, reaper.callCount("SetTrackStateChunk"));
}

TEST_P(FxTest, anFxWithoutPresetsHasNoPresetName) {
  EXPECT_EQ(0, midi->presetCount());
  // -1 stands for no active preset. The name is then empty, and the preset counts as dirty
  // although no value was changed.
  EXPECT_EQ(-1, midi->presetIndex());
  EXPECT_EQ("", midi->presetName());
  EXPECT_TRUE(midi->presetIsDirty());
}

TEST_P(FxTest, stockModel_presetsAreActivatedAndNavigated) {
  const Fx test = *chain().addFxByOriginalName("Stand-in Test FX");
  EXPECT_EQ(4, test.presetCount());
  test.activatePreset(2);
  // Indexes count from 0 while the names count from 1, so index 2 is "Preset 3".
  EXPECT_EQ(2, test.presetIndex());
  EXPECT_EQ("Preset 3", test.presetName());
  EXPECT_FALSE(test.presetIsDirty());
  // With four presets, two steps forward from 2 lead to 4, which wraps to 0. One step back from 0
  // then wraps to 3.
  test.navigateForwardInPresets(2);
  EXPECT_EQ(0, test.presetIndex()) << "navigation wraps around";
  test.navigateBackwardInPresets(1);
  EXPECT_EQ(3, test.presetIndex());
  // Changing a value by hand makes the settings differ from the active preset.
  test.parameterByIndex(2).setNormalizedValue(0.1);
  EXPECT_TRUE(test.presetIsDirty());
}

TEST_P(FxTest, aFloatingWindowIsOpenAndFocused) {
  EXPECT_EQ(nullptr, midi->floatingWindow());
  EXPECT_FALSE(midi->windowIsOpen());
  EXPECT_FALSE(midi->windowHasFocus());

  midi->showInFloatingWindow();

  EXPECT_NE(nullptr, midi->floatingWindow());
  EXPECT_TRUE(midi->windowIsOpen());
  EXPECT_TRUE(midi->windowHasFocus());
  EXPECT_FALSE(synth->windowHasFocus());

  // Focus moves to the newer window but the older one stays open, so the two questions need
  // separate answers.
  synth->showInFloatingWindow();
  EXPECT_FALSE(midi->windowHasFocus()) << "the newer window took the focus";
  EXPECT_TRUE(midi->windowIsOpen());
}

TEST_P(FxTest, theWindowFollowsItsFxThroughAMove) {
  midi->showInFloatingWindow();
  const HWND window = midi->floatingWindow();
  // midi moves from index 0 to 1 and the synth takes its old place. A window tied to the index
  // would now be reported for the synth.
  chain().moveFx(*midi, 1);
  EXPECT_EQ(window, midi->floatingWindow());
  EXPECT_EQ(nullptr, synth->floatingWindow());
}

// false runs the suite on the normal chain and true on the input chain. The generator gives the
// runs readable suffixes, which must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(BothChains, FxTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Input" : "Normal"; });

}  // namespace
}  // namespace kestrum
