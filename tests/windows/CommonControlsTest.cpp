// A host whose process registered no common controls: the plug-in registers the track bar's class itself before its
// first dialog, so the mapping editor has its sliders and they work. The simulated REAPER leaves the common controls
// out for this whole program (each suite runs as a process of its own, so no other suite registered them first).
#include "tests/ui/MappingEditorInReaper.h"

#include "sim/WindowClasses.h"
#include "tessaron/model/Mode.h"

namespace {

class CommonControlsTest : public MappingEditorInReaper {
 protected:
  static void SetUpTestSuite() { sim::leaveCommonControlsUnregistered(); }
};

TEST_F(CommonControlsTest, TheMappingEditorsSlidersWorkInAHostThatRegisteredNone) {
  addMappings(1);
  ASSERT_NE(openMappingEditor(), nullptr);
  for (int id : {IDC_EDITOR_MIN_SOURCE_SLIDER, IDC_EDITOR_MAX_SOURCE_SLIDER, IDC_EDITOR_MIN_TARGET_SLIDER,
                 IDC_EDITOR_MAX_TARGET_SLIDER, IDC_EDITOR_VALUE_SLIDER}) {
    const HWND slider = control(editor(), id);
    ASSERT_NE(slider, nullptr) << id;
    char className[64] = {};
    GetClassNameA(slider, className, sizeof className);
    EXPECT_EQ(lstrcmpiA(className, TRACKBAR_CLASSA), 0) << id << " is a " << className;
  }
  ASSERT_TRUE(drag(IDC_EDITOR_MAX_TARGET_SLIDER, {90, 80}));
  EXPECT_EQ(first().mode.get()->maxTargetValue.get(), 0.8);
  EXPECT_EQ(sliderPosition(IDC_EDITOR_MAX_TARGET_SLIDER), 80);
}

}  // namespace
