// An open mapping editor while its instance goes away (its FX removed): what a field still holds is not committed
// into the closing instance, and the mapping that outlives it is unwired. The instance going away is not the user
// closing the editor. (The members it would reach still lie inside the instance being destroyed, so a sanitizer
// stays silent: the test asserts the effects.)
#include "tests/ui/MappingEditorInReaper.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/reaper/reaper.h"
#include "sim/SimTrack.h"
#include "tessaron/targets/FXParameterTarget.h"

namespace {

class ClosingInstanceEditorTest : public MappingEditorInReaper {
 protected:
  void SetUp() override {
    MappingEditorInReaper::SetUp();
    keys = reaper.addTrack("keys");
    testFx = reaper.addFx(keys, "Stand-in Test FX");
  }

  // The first mapping controls the level of the test FX on another track.
  void targetTheTestFxLevel() {
    auto& target = dynamic_cast<tessaron::FXParameterTarget&>(*first().target.get());
    target.setTrack(kestrum::Track(keys, reaper.currentProject()));
    target.fxIndex.set(testFx);
    target.paramIndex.set(level);
  }
  float levelNow() { return reaper.trackState(keys)->normalFx.fx[static_cast<std::size_t>(testFx)].values[level]; }

  static constexpr int level = 2;
  MediaTrack* keys = nullptr;
  int testFx = -1;
};

TEST_F(ClosingInstanceEditorTest, AFieldTypedAndNotLeftCommitsNothingWhenTheFxGoes) {
  struct Case {
    const char* field;
    int id;
    const char* typed;
  };
  const std::vector<Case> cases = {
      {"value", IDC_EDITOR_VALUE_EDIT, "77"},
      {"minimum target value", IDC_EDITOR_MIN_TARGET_EDIT, "30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    if (effect == nullptr) {
      effect = addInstance(ownTrack);
      tick();
    }
    addMappings(1);
    targetTheTestFxLevel();
    const std::shared_ptr<tessaron::Mapping> kept = mapping(0);
    const float levelBefore = levelNow();
    openMappingEditor();
    ASSERT_TRUE(Headless_Type(control(editor(), c.id), c.typed, false));
    reaper.clearCallLog();

    host.removeInstance(ownTrack, 0);
    effect = nullptr;

    EXPECT_TRUE(editors().empty());
    EXPECT_EQ(reaper.callCount("TrackFX_SetParamNormalized"), 0);
    EXPECT_EQ(levelNow(), levelBefore);
    EXPECT_EQ(reaper.callCount("MarkProjectDirty"), 0);
    EXPECT_FALSE(kept->wired());
  }
}

}  // namespace
