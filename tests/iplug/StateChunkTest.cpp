/*
 * Checks how state is saved, loaded and captured in presets. For effGetChunk the framework writes
 * an eight-byte header and lets the plug-in append its part; for effSetChunk it checks that header
 * and tells the plug-in to read from position 8, or -1 if the header does not match. Presets hold
 * the plug-in's part without the header, and selecting one does not load it.
 */
#include "TestPlug.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes savedChunk(AEffect& effect, std::int32_t bankOrProgram = 0) {
  // Starts as a non-null pointer, so the check below proves that a save without a result actively
  // clears it.
  void* data = reinterpret_cast<void*>(1);
  const std::intptr_t size = dispatch(effect, effGetChunk, bankOrProgram, 0, &data);
  if (size == 0) {
    EXPECT_EQ(data, nullptr);
    return {};
  }
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  return Bytes(bytes, bytes + size);
}

std::intptr_t load(AEffect& effect, const Bytes& bytes) {
  return dispatch(effect, effSetChunk, 0, static_cast<std::intptr_t>(bytes.size()),
                  const_cast<std::uint8_t*>(bytes.data()));
}

// Four bytes of magic, low byte first, then four of version. The mismatching chunks further down
// alter one or the other, or cut the header short.
const Bytes header = {0x74, 0x66, 0x66, 0x70, 0x00, 0x00, 0x01, 0x00};

TEST(StateChunkTest, SavedChunkIsTheHeaderFollowedByThePluginsPart) {
  HostedPlug hosted;
  hosted.plug->state = "{\"a\":1}";
  Bytes expected = header;
  // The plug-in's part is its text length as a 32-bit number, low byte first, then the text: 7 and
  // seven characters, which makes 8 + 4 + 7 = 19 bytes in all.
  for (std::uint8_t byte : Bytes{7, 0, 0, 0, '{', '"', 'a', '"', ':', '1', '}'}) {
    expected.push_back(byte);
  }
  EXPECT_EQ(savedChunk(hosted.effect, 0), expected);
  EXPECT_EQ(savedChunk(hosted.effect, 1), expected) << "program chunks carry the same state as bank chunks";
}

TEST(StateChunkTest, ChunkSavedByOneInstanceRestoresAnother) {
  HostedPlug source;
  source.plug->state = "mappings";
  const Bytes chunk = savedChunk(source.effect);

  HostedPlug target;
  EXPECT_EQ(load(target.effect, chunk), 1);
  // Reading starts at 8, right behind the header, where the plug-in's length field stands.
  EXPECT_EQ(target.plug->loadPositions, std::vector<int>{8});
  EXPECT_EQ(target.plug->state, "mappings");
}

TEST(StateChunkTest, RefusedSaveGivesNoChunk) {
  HostedPlug hosted;
  hosted.plug->refusesToSave = true;
  EXPECT_TRUE(savedChunk(hosted.effect).empty());
  EXPECT_EQ(dispatch(hosted.effect, effGetChunk, 0, 0, nullptr), 0) << "no place for the answer";
}

// A chunk without our header reaches the plug-in at position -1, so that it reports it and keeps its state.
TEST(StateChunkTest, ChunkWithoutTheHeaderIsHandedOverAtPositionMinusOne) {
  struct Case {
    const char* what;
    Bytes bytes;
  };
  // The wrong-magic and wrong-version chunks carry a well-formed plug-in part, so the header alone
  // decides. The short one has seven of the eight header bytes.
  const Case cases[] = {
      {"empty", {}},
      {"shorter than the header", {0x74, 0x66, 0x66, 0x70, 0x00, 0x00, 0x01}},
      {"magic stored big-endian", {0x70, 0x66, 0x66, 0x74, 0x00, 0x00, 0x01, 0x00, 1, 0, 0, 0, 'x'}},
      {"other version", {0x74, 0x66, 0x66, 0x70, 0x00, 0x00, 0x02, 0x00, 1, 0, 0, 0, 'x'}},
      {"no header at all", {1, 0, 0, 0, 'x'}},
  };
  for (const Case& c : cases) {
    HostedPlug hosted;
    // The test plug-in returns the start position it was given. The host sees 0 for the -1 here,
    // and 1 when loading began at 8.
    EXPECT_EQ(load(hosted.effect, c.bytes), 0) << c.what;
    EXPECT_EQ(hosted.plug->loadPositions, std::vector<int>{-1}) << c.what;
    EXPECT_EQ(hosted.plug->state, "initial") << c.what;
  }
}

TEST(StateChunkTest, NullDataOrNonPositiveSizeIsAnEmptyChunk) {
  HostedPlug hosted;
  // A chunk that would load if passed properly, so only the null pointer or the size can be the
  // reason it is refused.
  Bytes chunk = header;
  chunk.insert(chunk.end(), {1, 0, 0, 0, 'x'});
  EXPECT_EQ(dispatch(hosted.effect, effSetChunk, 0, static_cast<std::intptr_t>(chunk.size()), nullptr), 0);
  EXPECT_EQ(dispatch(hosted.effect, effSetChunk, 0, -1, chunk.data()), 0);
  EXPECT_EQ(dispatch(hosted.effect, effSetChunk, 0, 0, chunk.data()), 0);
  EXPECT_EQ(hosted.plug->loadPositions, (std::vector<int>{-1, -1, -1}));
  EXPECT_EQ(hosted.plug->state, "initial");
}

TEST(StateChunkTest, PluginWithoutChunksNeitherSavesNorLoads) {
  EffectConfig config = testConfig();
  config.statesAsChunks = false;
  HostedPlug hosted(config);
  EXPECT_TRUE(savedChunk(hosted.effect).empty());
  // The header is valid, yet the plug-in is not even asked, unlike a bad chunk, which reaches it
  // at -1.
  EXPECT_EQ(load(hosted.effect, header), 0);
  EXPECT_TRUE(hosted.plug->loadPositions.empty());
  EXPECT_EQ(hosted.effect.flags & effFlagsProgramChunks, 0);
}

TEST(PresetTest, CapturedSlotHoldsThePluginsPartUnderItsName) {
  HostedPlug hosted;
  hosted.plug->state = "now";
  EXPECT_TRUE(hosted.plug->makePresetFromCurrentState("-"));
  EXPECT_FALSE(hosted.plug->makePresetFromCurrentState("again")) << "the only slot is taken";
  hosted.plug->fillUncapturedPresets();

  const IPreset* preset = hosted.plug->getPreset(0);
  ASSERT_NE(preset, nullptr);
  EXPECT_EQ(preset->name, "-");
  ByteChunk expected;
  // The length of "now". A preset chunk starts with this directly, without the eight-byte header
  // of a saved chunk.
  expected.putInt32(3);
  expected.putBytes("now", 3);
  EXPECT_EQ(preset->chunk, expected);
  EXPECT_EQ(hosted.plug->getPreset(1), nullptr);
}

TEST(PresetTest, UncapturedSlotsAreFilledAsEmpty) {
  EffectConfig config = testConfig();
  config.presetCount = 3;
  HostedPlug hosted(config);
  hosted.plug->makePresetFromCurrentState("first");
  // Set only after the first capture, so slot 0 holds real state while the two filled slots get
  // none. Those still count as captured, under the name "Empty" and with a chunk of size 0.
  hosted.plug->refusesToSave = true;
  hosted.plug->fillUncapturedPresets();

  const char* expected[] = {"first", "Empty", "Empty"};
  for (int i = 0; i < 3; ++i) {
    char name[kVstTextBufferSize] = {};
    EXPECT_EQ(dispatch(hosted.effect, effGetProgramNameIndexed, i, 0, name), 1);
    EXPECT_STREQ(name, expected[i]);
    EXPECT_TRUE(hosted.plug->getPreset(i)->isCaptured);
  }
  EXPECT_EQ(hosted.plug->getPreset(1)->chunk.size(), 0) << "a refused save captures nothing";
}

// Selecting a program only changes the current slot: the captured state is never loaded back.
TEST(PresetTest, SelectingAProgramRestoresNothing) {
  EffectConfig config = testConfig();
  config.presetCount = 2;
  HostedPlug hosted(config);
  hosted.plug->makePresetFromCurrentState("-");
  // Changed after the capture, so loading the preset back would overwrite "edited" and be noticed.
  hosted.plug->state = "edited";

  // With two slots, 1 and 0 are real programs, while 5 and -1 name none. The current program is 0
  // after all four calls.
  for (std::intptr_t program : {1, 0, 5, -1}) {
    dispatch(hosted.effect, effSetProgram, 0, program);
  }
  EXPECT_EQ(dispatch(hosted.effect, effGetProgram), 0);
  EXPECT_EQ(hosted.plug->state, "edited");
  EXPECT_TRUE(hosted.plug->loadPositions.empty());
  EXPECT_EQ(hosted.plug->resets, 0);
}

TEST(PresetTest, HostRenamesTheCurrentProgram) {
  HostedPlug hosted;
  hosted.plug->makePresetFromCurrentState("-");
  // The name goes to the current slot, which is 0 in a new plug-in, and effGetProgramName reads
  // the same slot.
  dispatch(hosted.effect, effSetProgramName, 0, 0, const_cast<char*>("Renamed"));
  char name[kVstTextBufferSize] = {};
  dispatch(hosted.effect, effGetProgramName, 0, 0, name);
  EXPECT_STREQ(name, "Renamed");
}

}  // namespace
