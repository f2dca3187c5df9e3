// The instance counts as loading a state from its construction until its containing track is found: meanwhile
// nothing marks the project dirty and no mode is chosen automatically, also while a loaded mapping's track arrives.
#include <gtest/gtest.h>

#include <picojson.h>

#include <functional>
#include <memory>
#include <string>

#include "tessaron/model/ModeType.h"
#include "tessaron/model/RelativeMode.h"
#include "tests/plugin/PluginInReaper.h"

namespace {

using tessaron::Mapping;
using tessaron::Tessaron;

picojson::object parseObject(const std::string& text) {
  picojson::value value;
  const std::string error = picojson::parse(value, text);
  EXPECT_EQ(error, "");
  return value.get<picojson::object>();
}

class LoadingStateTest : public PluginInReaper {
 protected:
  void SetUp() override {
    PluginInReaper::SetUp();
    track = reaper.addTrack();
    // The instance exists before its FX is in a chain, as when REAPER creates it and then inserts it.
    effect = host.createInstance();
  }

  Tessaron& instance() { return plugin(effect); }
  bool dirty() { return reaper.isProjectDirty(reaper.currentProject()); }
  void findTrack() {
    host.insertInstance(effect, track);
    reaper.runMainLoopCycle();
    ASSERT_TRUE(instance().containingTrack().value());
  }

  MediaTrack* track = nullptr;
  AEffect* effect = nullptr;
};

TEST_F(LoadingStateTest, ALoadedRelativeMappingKeepsItsModeWhenItsTrackArrives) {
  // A "This track" volume target, a relative mode with step sizes of its own, read as a state load reads it.
  std::shared_ptr<Mapping> mapping = Mapping::createDefault(instance().createTargetContext(), instance(), "1");
  mapping->updateFromJson(parseObject(R"({
    "source": {"type": 0, "channel": 0, "number": 7, "character": 2},
    "target": {"type": 2},
    "mode": {"type": 1, "minTargetValue": 0, "maxTargetValue": 1, "minSourceValue": 0, "maxSourceValue": 1,
             "reverseIsEnabled": false, "minStepSize": 0.05, "maxStepSize": 0.25, "rotateIsEnabled": false}})"));
  instance().mappingList().appendMapping(mapping);
  instance().mappingList().notifyMappingsChanged();
  reaper.runMainLoopCycle();  // the lookup misses: the FX is in no chain yet
  ASSERT_TRUE(instance().isLoadingState());

  findTrack();

  EXPECT_FALSE(instance().isLoadingState());
  const auto* mode = dynamic_cast<const tessaron::RelativeMode*>(mapping->mode.get().get());
  ASSERT_NE(mode, nullptr);
  EXPECT_DOUBLE_EQ(mode->minStepSize.get(), 0.05);
  EXPECT_DOUBLE_EQ(mode->maxStepSize.get(), 0.25);
  EXPECT_FALSE(dirty());
}

struct SettingCase {
  const char* name;
  std::function<void(Tessaron&)> change;
  bool marksDirty;
};

class SettingsDirtyTest : public LoadingStateTest, public testing::WithParamInterface<SettingCase> {};

TEST_P(SettingsDirtyTest, ASettingChangeMarksTheProjectDirtyOnceTheTrackIsFound) {
  const SettingCase& c = GetParam();
  c.change(instance());
  EXPECT_FALSE(dirty()) << "while loading";

  findTrack();
  reaper.saveProject(reaper.currentProject());
  c.change(instance());

  EXPECT_EQ(dirty(), c.marksDirty);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsDirtyTest,
    testing::Values(
        SettingCase{"letMatchedEventsThrough",
                    [](Tessaron& t) { t.letMatchedEventsThrough.set(!t.letMatchedEventsThrough.get()); }, true},
        SettingCase{"letUnmatchedEventsThrough",
                    [](Tessaron& t) { t.letUnmatchedEventsThrough.set(!t.letUnmatchedEventsThrough.get()); }, true},
        SettingCase{"alwaysAutoDetectMode",
                    [](Tessaron& t) { t.alwaysAutoDetectMode.set(!t.alwaysAutoDetectMode.get()); }, true},
        SettingCase{"controlDevice",
                    [](Tessaron& t) {
                      t.controlDevice.set(t.controlDevice.get() ? boost::none
                                                                : boost::make_optional(kestrum::MidiInputDevice(3)));
                    },
                    true},
        SettingCase{"feedbackDevice",
                    [](Tessaron& t) { t.feedbackDevice.set(std::make_shared<kestrum::MidiOutputDevice>(4)); }, true},
        SettingCase{"sendFeedbackOnlyIfArmed",
                    [](Tessaron& t) { t.sendFeedbackOnlyIfArmed.set(!t.sendFeedbackOnlyIfArmed.get()); }, false}),
    [](const testing::TestParamInfo<SettingCase>& info) { return std::string(info.param.name); });

}  // namespace
