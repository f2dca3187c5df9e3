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
        CorruptChunk{"MappingsNotAnArray", [](std::vector<unsigned char>& c, std::size_t at) {
                       // Valid JSON, wrong type, behind a matching length field.
                       const std::string text = R"({"letMatchedEventsThrough":false,"mappings":7})";
                       c.resize(at - 4);
                       const std::uint32_t length = text.size();
                       for (int shift = 0; shift < 32; shift += 8) {
                         c.push_back(static_cast<unsigned char>(length >> shift));
                       }
                       c.insert(c.end(), text.begin(), text.end());
                     }}),
    [](const testing::TestParamInfo<CorruptChunk>& info) { return std::string(info.param.name); });

}  // namespace
