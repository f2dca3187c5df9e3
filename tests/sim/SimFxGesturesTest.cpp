// The driver's FX gestures and undo of FX changes, as surfaces and the FX API see them.
#include "tests/support/reaper/SimulatedReaper.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Added to an index, this addresses the input chain: input + 0 is its first FX, while a plain 0 is
// the first FX of the normal chain.
constexpr int input = 0x1000000;

// Writes down FX notifications as "code fx" (fx -1 when the notification names none).
class FxNoticeSurface : public IReaperControlSurface {
 public:
  const char* GetTypeString() override { return ""; }
  const char* GetDescString() override { return ""; }
  const char* GetConfigString() override { return ""; }
  int Extended(int call, void* parm1, void* parm2, void* parm3) override {
    int fx = -1;
    if (call == CSURF_EXT_SETFXENABLED || call == CSURF_EXT_SETFXOPEN) fx = *static_cast<int*>(parm2);
    // The FX number sits in the bits from 16 up and the parameter below them, so FX 0 with
    // parameter 5 arrives as 5, and 5 >> 16 gives 0.
    if (call == CSURF_EXT_SETFXPARAM || call == CSURF_EXT_SETFXPARAM_RECFX) fx = *static_cast<int*>(parm2) >> 16;
    if ((call == CSURF_EXT_SETFOCUSEDFX || call == CSURF_EXT_SETLASTTOUCHEDFX) && parm3) fx = *static_cast<int*>(parm3);
    // Here the pointer itself is the number, so it must not be dereferenced. It tells the chain, 0
    // for normal and 1 for input, not an FX.
    if (call == CSURF_EXT_SETFXCHANGE) fx = static_cast<int>(reinterpret_cast<std::intptr_t>(parm2));
    (void)parm1;
    // The tempo and play rate code lies inside this range of codes but concerns no FX, so it is
    // left out by name.
    if (call >= CSURF_EXT_SETFXENABLED && call <= CSURF_EXT_SETFXPARAM_RECFX && call != CSURF_EXT_SETBPMANDPLAYRATE) {
      char text[48];
      std::snprintf(text, sizeof text, "0x%X %d", call, fx);
      calls.push_back(text);
    }
    return 0;
  }
  std::vector<std::string> calls;
};

class SimFxGesturesTest : public SimulatedReaper {
 protected:
  void SetUp() override {
    SimulatedReaper::SetUp();
    track = reaper.addTrack("Keys");
    // Registered after the track exists, so calls holds nothing from the setup.
    ASSERT_EQ(1, plugin_register("csurf_inst", &surface));
  }

  void TearDown() override {
    // Has to come before the members go: the simulator holds a pointer to surface.
    plugin_register("-csurf_inst", &surface);
    SimulatedReaper::TearDown();
  }

  std::string name(int fx) {
    char text[256] = "";
    TrackFX_GetFXName(track, fx, text, sizeof text);
    return text;
  }

  MediaTrack* track = nullptr;
  FxNoticeSurface surface;
};

TEST_F(SimFxGesturesTest, chainGesturesAreAnnouncedPerChain) {
  EXPECT_EQ(0, reaper.addFx(track, "ReaControlMIDI (Cockos)"));
  EXPECT_EQ(1, reaper.addFx(track, "ReaSynth (Cockos)"));
  EXPECT_EQ(0, reaper.addFx(track, "phaser", true));
  EXPECT_EQ(-1, reaper.addFx(track, "bla"));
  reaper.moveFx(track, 0, 1);
  EXPECT_EQ("VSTi: ReaSynth (Cockos)", name(0));
  reaper.removeFx(track, input);
  EXPECT_EQ(0, TrackFX_GetRecCount(track));
  reaper.setFxEnabled(track, 1, false);
  EXPECT_FALSE(TrackFX_GetEnabled(track, 1));
  // Four additions are tried, but the unknown "bla" sends nothing, which leaves 0, 0 and 1 for the
  // chains. The move adds a 0, the removal from the input chain a 1, and the last entry is the
  // disabled FX 1.
  EXPECT_EQ((std::vector<std::string>{"0x10013 0", "0x10013 0", "0x10013 1", "0x10013 0", "0x10013 1", "0x10007 1"}),
            surface.calls);
  EXPECT_THROW(reaper.removeFx(track, 2), std::invalid_argument);
}

TEST_F(SimFxGesturesTest, aTouchIsAnnouncedBeforeItsChangeAndRemembered) {
  reaper.addTrack("Second");
  MediaTrack* second = GetTrack(nullptr, 1);
  reaper.addFx(second, "ReaSynth (Cockos)", true);
  reaper.touchFxParameter(second, input, 5, 0.3);
  // The touch code carries the full number, 16777216 being 0x1000000, but the parameter code that
  // follows carries the index within the input chain.
  EXPECT_EQ((std::vector<std::string>{"0x10013 1", "0x1000A 16777216", "0x10018 0"}), surface.calls);
  int trackNumber = 0, fx = 0, param = 0;
  ASSERT_TRUE(GetLastTouchedFX(&trackNumber, &fx, &param));
  EXPECT_EQ(2, trackNumber);
  EXPECT_EQ(input, fx);
  EXPECT_EQ(5, param);
  // 0.3 passes through a float, whose nearest value widens to this double.
  EXPECT_EQ(0.30000001192092896, TrackFX_GetParamNormalized(second, input, 5));

  // Track number 9 is stored as given, although the test adds just one track to the fixture's own.
  reaper.setLastTouchedFx(9, 0, 1);
  ASSERT_TRUE(GetLastTouchedFX(&trackNumber, &fx, &param));
  EXPECT_EQ(9, trackNumber);
}

TEST_F(SimFxGesturesTest, focusingAnFxWindowIsWhatGetFocusedFxReports) {
  reaper.addFx(track, "ReaControlMIDI (Cockos)");
  reaper.addFx(track, "ReaSynth (Cockos)");
  surface.calls.clear();

  reaper.focusFx(track, 1);

  int trackNumber = -1, item = 0, fx = -1;
  EXPECT_EQ(1, GetFocusedFX(&trackNumber, &item, &fx));
  EXPECT_EQ(1, trackNumber);
  EXPECT_EQ(1, fx);
  EXPECT_EQ(TrackFX_GetFloatingWindow(track, 1), GetActiveWindow());
  EXPECT_EQ((std::vector<std::string>{"0x10012 1", "0x1000B 1"}), surface.calls);

  surface.calls.clear();
  reaper.clearFxFocus();
  reaper.closeFxWindow(track, 1);
  EXPECT_EQ(0, GetFocusedFX(&trackNumber, &item, &fx));
  EXPECT_FALSE(TrackFX_GetOpen(track, 1));
  EXPECT_EQ((std::vector<std::string>{"0x1000B -1", "0x10012 1"}), surface.calls);
}

TEST_F(SimFxGesturesTest, aPresetChosenInTheFxWindowIsNotAnnounced) {
  reaper.addFx(track, "Stand-in Test FX");
  surface.calls.clear();
  reaper.selectFxPreset(track, 0, 2);
  EXPECT_EQ(2, TrackFX_GetPresetIndex(track, 0, nullptr));
  EXPECT_TRUE(surface.calls.empty());
  EXPECT_THROW(reaper.selectFxPreset(track, 0, 4), std::invalid_argument);
}

TEST_F(SimFxGesturesTest, undoAndRedoRestoreTheChainsAndAnnounceThem) {
  Undo_BeginBlock2(nullptr);
  // The -1 adds an FX even if the chain has one; the surrounding block makes it one undo step.
  TrackFX_AddByName(track, "ReaSynth (Cockos)", false, -1);
  Undo_EndBlock2(nullptr, "Add FX", -1);
  surface.calls.clear();

  Undo_DoUndo2(nullptr);
  EXPECT_EQ(0, TrackFX_GetCount(track));
  Undo_DoRedo2(nullptr);
  EXPECT_EQ(1, TrackFX_GetCount(track));
  EXPECT_EQ("VSTi: ReaSynth (Cockos)", name(0));
  EXPECT_EQ((std::vector<std::string>{"0x10013 0", "0x10013 0"}), surface.calls);
}

}  // namespace
