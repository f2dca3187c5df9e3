// HEADLESS_ONLY: its clipboard cases set and read the clipboard through the headless Win32's controls.
// The instance's state travels with the project through REAPER's VST host: a save and a load bring its settings and
// mappings back, and a saved state that cannot be read is reported, changes nothing and is saved back unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/headless.h"
#include "tests/plugin/PluginInReaper.h"

namespace {

using tessaron::Mapping;
using tessaron::Tessaron;

class PluginStateRoundTripTest : public PluginInReaper {
 protected:
  void SetUp() override {
    PluginInReaper::SetUp();
    track = reaper.addTrack();
    source = addInstance(track);
    reaper.runMainLoopCycle();
  }

  // An instance with two mappings and settings other than the defaults.
  void configure(Tessaron& instance) {
    for (const char* name : {"Volume", "Pan"}) {
      std::shared_ptr<Mapping> mapping = Mapping::createDefault(instance.createTargetContext(), instance, name);
      mapping->controlIsEnabled.set(false);
      instance.mappingList().appendMapping(mapping);
    }
    instance.mappingList().notifyMappingsChanged();
    instance.letMatchedEventsThrough.set(true);
    instance.alwaysAutoDetectMode.set(false);
  }

  static std::vector<std::string> mappingJson(const Tessaron& instance) {
    std::vector<std::string> texts;
    for (const std::shared_ptr<Mapping>& mapping : instance.mappings()) {
      texts.push_back(picojson::value(mapping->toJson()).serialize());
    }
    return texts;
  }

  // An instance of a freshly loaded project, its track found.
  AEffect* loadedInstance(const std::vector<unsigned char>& chunk) {
    AEffect* effect = addInstance(reaper.addTrack());
    reaper.runMainLoopCycle();
    reaper.saveProject(reaper.currentProject());
    host.loadState(effect, chunk);
    return effect;
  }

  MediaTrack* track = nullptr;
  AEffect* source = nullptr;
};

// The bytes as REAPER stores them: little-endian 32-bit words.
void appendWord(std::vector<unsigned char>& bytes, std::uint32_t word) {
  for (int shift = 0; shift < 32; shift += 8) {
    bytes.push_back(static_cast<unsigned char>(word >> shift));
  }
}

TEST_F(PluginStateRoundTripTest, ADefaultInstanceSavesTheGoldenTextBehindTheHeaderAndItsLength) {
  const std::string golden =
      R"({"alwaysAutoDetectMode":true,"letMatchedEventsThrough":false,"letUnmatchedEventsThrough":true,)"
      R"("mappings":[],"sendFeedbackOnlyIfArmed":true})";
  std::vector<unsigned char> expected;
  appendWord(expected, 0x70666674);
  appendWord(expected, 0x00010000);
  appendWord(expected, static_cast<std::uint32_t>(golden.size()));
  expected.insert(expected.end(), golden.begin(), golden.end());
  EXPECT_EQ(host.saveState(source), expected);
}

TEST_F(PluginStateRoundTripTest, MappingsAndSettingsSurviveAProjectSaveAndLoad) {
  configure(plugin(source));
  const std::vector<unsigned char> chunk = host.saveState(source);
  ASSERT_FALSE(chunk.empty());

  AEffect* effect = loadedInstance(chunk);
  Tessaron& loaded = plugin(effect);

  EXPECT_EQ(mappingJson(loaded), mappingJson(plugin(source)));
  ASSERT_EQ(loaded.mappingCount(), 2);
  EXPECT_EQ(loaded.mappings()[1]->name.get(), "Pan");
  EXPECT_FALSE(loaded.mappings()[0]->controlIsEnabled.get());
  EXPECT_TRUE(loaded.letMatchedEventsThrough.get());
  EXPECT_FALSE(loaded.alwaysAutoDetectMode.get());
  EXPECT_FALSE(loaded.isLoadingState());
  EXPECT_EQ(reaper.consoleText(), "");
  // Saving the loaded instance gives the same project data.
  EXPECT_FALSE(reaper.isProjectDirty(reaper.currentProject()));
  EXPECT_EQ(host.saveState(effect), chunk);
}

TEST_F(PluginStateRoundTripTest, AClipboardExportImportsIntoAnotherInstanceAndMarksTheProjectDirty) {
  Headless_ResetClipboard();
  configure(plugin(source));
  plugin(source).exportToClipboard();
  AEffect* effect = addInstance(reaper.addTrack());
  reaper.runMainLoopCycle();
  reaper.saveProject(reaper.currentProject());

  plugin(effect).importFromClipboard();

  EXPECT_EQ(mappingJson(plugin(effect)), mappingJson(plugin(source)));
  EXPECT_TRUE(reaper.isProjectDirty(reaper.currentProject()));
  EXPECT_EQ(reaper.consoleText(), "");
  Headless_ResetClipboard();
}

TEST_F(PluginStateRoundTripTest, AFailedClipboardImportChangesNothingAndLeavesTheProjectClean) {
  Headless_ResetClipboard();
  configure(plugin(source));
  const std::vector<std::shared_ptr<Mapping>> before = plugin(source).mappings();
  Headless_SetClipboardText("{\"mappings\":[7]}");
  reaper.saveProject(reaper.currentProject());

  plugin(source).importFromClipboard();

  EXPECT_EQ(plugin(source).mappings(), before);
  EXPECT_FALSE(reaper.isProjectDirty(reaper.currentProject()));
  EXPECT_NE(reaper.consoleText().find("Data in the clipboard is not valid:\n"), std::string::npos);
  Headless_ResetClipboard();
}

TEST_F(PluginStateRoundTripTest, AnUnreadChunkOfAProjectLoadIsKeptUntilAnImportReplacesIt) {
  configure(plugin(source));
  std::vector<unsigned char> chunk = host.saveState(source);
  chunk.back() = '#';
  // REAPER opening a project: the instance gets its chunk before its FX is in a chain.
  AEffect* effect = host.createInstance();
  host.loadState(effect, chunk);
  host.insertInstance(effect, reaper.addTrack());
  reaper.runMainLoopCycle();
  ASSERT_FALSE(plugin(effect).isLoadingState());
  EXPECT_NE(reaper.consoleText().find("Data in the clipboard is not valid:\n"), std::string::npos);
  EXPECT_NE(reaper.consoleText().find("keeps the saved state it could not read"), std::string::npos);
  EXPECT_EQ(host.saveState(effect), chunk);

  Headless_ResetClipboard();
  Headless_SetClipboardText(R"({"mappings":[{"name":"Imported"}]})");
  plugin(effect).importFromClipboard();
  Headless_ResetClipboard();
  ASSERT_EQ(plugin(effect).mappingCount(), 1);
  EXPECT_TRUE(reaper.isProjectDirty(reaper.currentProject()));
  const std::vector<unsigned char> saved = host.saveState(effect);
  EXPECT_NE(std::string(saved.begin(), saved.end()).find("\"Imported\""), std::string::npos)
      << "the imported state is saved, not the unread one";
}

// A chunk the framework does not accept (another version's header, none at all, too short for one) is the
// project's only copy of that state: it goes back byte for byte.
TEST_F(PluginStateRoundTripTest, AChunkWithoutThisVersionsHeaderIsSavedBackByteForByte) {
  configure(plugin(source));
  const std::vector<unsigned char> saved = host.saveState(source);
  std::vector<unsigned char> otherVersion = saved;
  otherVersion[6] = 2;  // version word 0x00020000
  const std::vector<unsigned char> headerless(saved.begin() + 8, saved.end());
  const std::vector<unsigned char> chunks[] = {otherVersion, headerless, {'{', '"', 'a', '"', ':'}};
  for (const std::vector<unsigned char>& chunk : chunks) {
    SCOPED_TRACE(std::string(chunk.begin(), chunk.end()));
    const std::size_t consoleBefore = reaper.consoleText().size();
    AEffect* effect = addInstance(reaper.addTrack());
    reaper.runMainLoopCycle();

    host.loadState(effect, chunk);

    EXPECT_NE(reaper.consoleText().find("keeps the saved state it could not read", consoleBefore), std::string::npos);
    EXPECT_EQ(plugin(effect).mappingCount(), 0);
    EXPECT_EQ(host.saveState(effect), chunk);
  }
}

// Replaces the length field in front of the text.
void overwriteLength(std::vector<unsigned char>& chunk, std::size_t textStart, std::uint32_t length) {
  std::vector<unsigned char> word;
  appendWord(word, length);
  std::copy(word.begin(), word.end(), chunk.begin() + static_cast<std::ptrdiff_t>(textStart) - 4);
}

struct CorruptChunk {
  const char* name;
  // Spoils the plug-in's part of a valid chunk.
  std::function<void(std::vector<unsigned char>&, std::size_t textStart)> spoil;
};

class CorruptChunkTest : public PluginStateRoundTripTest, public testing::WithParamInterface<CorruptChunk> {};

TEST_P(CorruptChunkTest, IsReportedChangesNothingAndIsSavedBackUnchanged) {
  configure(plugin(source));
  std::vector<unsigned char> chunk = host.saveState(source);
  const auto text = std::find(chunk.begin(), chunk.end(), '{');
  ASSERT_NE(text, chunk.end());
  GetParam().spoil(chunk, static_cast<std::size_t>(text - chunk.begin()));

  AEffect* effect = addInstance(reaper.addTrack());
  reaper.runMainLoopCycle();
  Tessaron& instance = plugin(effect);
  configure(instance);
  const std::vector<std::shared_ptr<Mapping>> before = instance.mappings();
  reaper.saveProject(reaper.currentProject());

  host.loadState(effect, chunk);

  EXPECT_NE(reaper.consoleText().find("Data in the clipboard is not valid:\n"), std::string::npos)
      << reaper.consoleText();
  EXPECT_EQ(instance.mappings(), before);
  EXPECT_TRUE(instance.letMatchedEventsThrough.get());
  EXPECT_FALSE(instance.alwaysAutoDetectMode.get());
  EXPECT_FALSE(instance.isLoadingState());
  // The project holds the only copy of that state: a save before any change writes it back as it was.
  EXPECT_EQ(host.saveState(effect), chunk);
  // Once the user changes something, the instance's own state is saved again.
  instance.letUnmatchedEventsThrough.set(false);
  EXPECT_TRUE(reaper.isProjectDirty(reaper.currentProject()));
  EXPECT_NE(host.saveState(effect), chunk);
}

INSTANTIATE_TEST_SUITE_P(
    Chunks, CorruptChunkTest,
    testing::Values(
        CorruptChunk{"NotJson", [](std::vector<unsigned char>& c, std::size_t at) { c[at] = '#'; }},
        CorruptChunk{"Truncated", [](std::vector<unsigned char>& c, std::size_t at) { c.resize(at + 3); }},
        CorruptChunk{"LengthZero", [](std::vector<unsigned char>& c, std::size_t at) { overwriteLength(c, at, 0); }},
        CorruptChunk{"LengthCutsTheText",
                     [](std::vector<unsigned char>& c, std::size_t at) { overwriteLength(c, at, 5); }},
        CorruptChunk{"NumberOutOfRange", [](std::vector<unsigned char>& c, std::size_t at) {
                       const std::string text = R"({"letMatchedEventsThrough":false,"x":1e999})";
                       c.resize(at);
                       overwriteLength(c, at, static_cast<std::uint32_t>(text.size()));
                       c.insert(c.end(), text.begin(), text.end());
                     }},
        CorruptChunk{"MappingsNotAnArray", [](std::vector<unsigned char>& c, std::size_t at) {
                       // Valid JSON, wrong type, behind a matching length field.
                       const std::string text = R"({"letMatchedEventsThrough":false,"mappings":7})";
                       c.resize(at);
                       overwriteLength(c, at, static_cast<std::uint32_t>(text.size()));
                       c.insert(c.end(), text.begin(), text.end());
                     }}),
    [](const testing::TestParamInfo<CorruptChunk>& info) { return std::string(info.param.name); });

}  // namespace
