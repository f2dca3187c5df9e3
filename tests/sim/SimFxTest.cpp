// The simulated REAPER's FX: chains kept in the track chunk, the stock plug-in models, and the notifications and
// session state REAPER keeps for FX. Names with "stockModel" check numbers of the stand-in's plug-in models.
#include "tests/support/reaper/SimulatedReaper.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <string>
#include <vector>

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Offset that turns an index of the input chain into an FX number of the API: the second input FX
// is input + 1, or 16777217.
constexpr int input = 0x1000000;

// Writes down the FX notifications with their arguments: "0x10007 fx=1 flag=0", "0x10013 flag=1".
class FxSurface : public IReaperControlSurface {
 public:
  const char* GetTypeString() override { return ""; }
  const char* GetDescString() override { return ""; }
  const char* GetConfigString() override { return ""; }
  int Extended(int call, void* parm1, void* parm2, void* parm3) override {
    char text[96];
    // Some arguments are the number itself carried in a pointer, not an address. The cast goes
    // through intptr_t, and long long fits the %lld below.
    const auto flag = [](void* p) { return static_cast<long long>(reinterpret_cast<std::intptr_t>(p)); };
    switch (call) {
      case CSURF_EXT_SETFXENABLED:
      case CSURF_EXT_SETFXOPEN:
        std::snprintf(text, sizeof text, "0x%X fx=%d flag=%lld", call, *static_cast<int*>(parm2), flag(parm3));
        break;
      case CSURF_EXT_SETFXPARAM:
      case CSURF_EXT_SETFXPARAM_RECFX:
        // parm2 points at one int with the FX in the high half and the parameter in the low half:
        // 0x10005 gives FX 1 and parameter 5. With 17 digits two different doubles print
        // differently, while 0.5 stays 0.5.
        std::snprintf(text, sizeof text, "0x%X fx=%d param=%d value=%.17g", call, *static_cast<int*>(parm2) >> 16,
                      *static_cast<int*>(parm2) & 0xFFFF, *static_cast<double*>(parm3));
        break;
      case CSURF_EXT_SETFXCHANGE:
        std::snprintf(text, sizeof text, "0x%X flag=%lld", call, flag(parm2));
        break;
      case CSURF_EXT_SETFOCUSEDFX:
      case CSURF_EXT_SETLASTTOUCHEDFX:
        // The track's address may change from run to run, so the text tells just whether there was
        // one. A null parm3, meaning no FX, prints as -1.
        std::snprintf(text, sizeof text, "0x%X track=%d fx=%d", call, parm1 != nullptr,
                      parm3 ? *static_cast<int*>(parm3) : -1);
        break;
      // Leaves before push_back, since text has not been filled for other codes.
      default:
        return 0;
    }
    (void)parm1;
    calls.push_back(text);
    return 0;
  }

  std::vector<std::string> calls;
};

class SimFxTest : public SimulatedReaper {
 protected:
  void SetUp() override {
    SimulatedReaper::SetUp();
    track = reaper.addTrack("Keys");
    ASSERT_EQ(1, plugin_register("csurf_inst", &surface));
  }

  void TearDown() override {
    plugin_register("-csurf_inst", &surface);
    SimulatedReaper::TearDown();
  }

  std::string chunk() {
    // Large enough for the chunks here; a buffer that is too small would get an empty text. EXPECT
    // is used because ASSERT cannot return from a function with a result.
    std::vector<char> buffer(1000000);
    EXPECT_TRUE(GetTrackStateChunk(track, buffer.data(), static_cast<int>(buffer.size()), false));
    return buffer.data();
  }

  // A failed ASSERT leaves just this helper, so the test that called it goes on.
  void setChunk(const std::string& text) { ASSERT_TRUE(SetTrackStateChunk(track, text.c_str(), true)); }

  // Gives an empty text when the number names no FX, so comparing it with a real GUID fails for a
  // missing FX.
  std::string guidOf(int fx) {
    char text[64] = "";
    if (GUID* guid = TrackFX_GetFXGUID(track, fx)) guidToString(guid, text);
    return text;
  }

  std::string name(int fx) {
    char text[256];
    TrackFX_GetFXName(track, fx, text, sizeof text);
    return text;
  }

  std::string formatted(int fx, int param) {
    char text[256];
    TrackFX_GetFormattedParamValue(track, fx, param, text, sizeof text);
    return text;
  }

  MediaTrack* track = nullptr;
  FxSurface surface;
};

TEST_F(SimFxTest, addingByNameAppendsToTheChosenChainAndAnnouncesOnce) {
  // The last argument -1 adds a new instance. The result is the index in its own chain, so
  // ReaSynth is 0 here but is read back as input further down.
  EXPECT_EQ(0, TrackFX_AddByName(track, "ReaControlMIDI (Cockos)", false, -1));
  EXPECT_EQ(0, TrackFX_AddByName(track, "ReaSynth (Cockos)", true, -1)) << "a plain index in the input chain";
  EXPECT_EQ(1, TrackFX_AddByName(track, "phaser", false, -1));
  EXPECT_EQ((std::vector<std::string>{"0x10013 flag=0", "0x10013 flag=1", "0x10013 flag=0"}), surface.calls);

  EXPECT_EQ(2, TrackFX_GetCount(track));
  EXPECT_EQ(1, TrackFX_GetRecCount(track));
  EXPECT_EQ("VST: ReaControlMIDI (Cockos)", name(0));
  EXPECT_EQ("JS: phaser", name(1));
  EXPECT_EQ("VSTi: ReaSynth (Cockos)", name(input));
  EXPECT_TRUE(TrackFX_GetEnabled(track, 0));
  EXPECT_EQ(-1, TrackFX_GetInstrument(track)) << "the instrument sits in the input chain";
}

TEST_F(SimFxTest, queryingByNameAddsNothing) {
  TrackFX_AddByName(track, "ReaControlMIDI (Cockos)", false, -1);
  TrackFX_AddByName(track, "phaser", false, -1);
  surface.calls.clear();
  // With 0 as the last argument the call just looks. A name matches with or without its type
  // prefix and in another case, and the search stays in the chosen chain: phaser is 1 in the
  // normal chain and -1 in the input chain.
  const struct {
    const char* name;
    bool inputChain;
    int index;
  } cases[] = {{"ReaControlMIDI (Cockos)", false, 0}, {"VST: ReaControlMIDI (Cockos)", false, 0},
               {"reacontrolmidi (cockos)", false, 0}, {"phaser", false, 1},
               {"JS: phaser", false, 1},             {"ReaSynth (Cockos)", false, -1},
               {"phaser", true, -1},                  {"bla", false, -1}};
  for (const auto& c : cases) EXPECT_EQ(c.index, TrackFX_AddByName(track, c.name, c.inputChain, 0)) << c.name;
  EXPECT_EQ(-1, TrackFX_AddByName(track, "bla", false, -1)) << "an unknown plug-in is never added";
  EXPECT_EQ(1, TrackFX_AddByName(track, "phaser", false, 1)) << "1 adds only when there is none";
  EXPECT_EQ(2, TrackFX_GetCount(track));
  EXPECT_TRUE(surface.calls.empty());
}

TEST_F(SimFxTest, theChunkHoldsEachChainAsABlockOnlyWhileItHasFx) {
  EXPECT_THAT(chunk(), Not(HasSubstr("<FXCHAIN")));
  TrackFX_AddByName(track, "ReaSynth (Cockos)", false, -1);
  TrackFX_SetEnabled(track, 0, false);
  const std::string text = chunk();
  // Compared as one run of text, so line order, line breaks and the wrapping of the encoded state
  // all count. The GUID is asked from the API because it belongs to this instance.
  EXPECT_THAT(text, HasSubstr("\n<FXCHAIN\nWNDRECT 0 144 1082 736\nSHOW 0\nLASTSEL 0\nDOCKED 0\n"
                              "BYPASS 1 0 0\n"
                              "<VST \"VSTi: ReaSynth (Cockos)\" reasynth.dll 0 \"\" 1919251321\n"
                              "eXNlcu9e7f4AAAAAAgAAAAEAAAAAAAAAAgAAAAAAAAA8AAAAAAAAAAAAEAA=\n"
                              "776t3g3wrd6mm8Q7F7fROgAAAAAAAAAAAAAAAM5NAD/pZ4g9AAAAAAAAAD8AAIA/AACAPwAAAD8AAAAA\n"
                              "AAAQAAAA\n>\nFLOATPOS 0 0 0 0\nFXID " +
                              guidOf(0) + "\nWAK 0\n>\n"));
  EXPECT_THAT(text, Not(HasSubstr("<FXCHAIN_REC")));
  EXPECT_THAT(text, Not(HasSubstr("\n ")));
}

TEST_F(SimFxTest, stockModel_valuesAreStoredAsFloatsAndSurviveTheChunk) {
  TrackFX_AddByName(track, "ReaSynth (Cockos)", false, -1);
  TrackFX_AddByName(track, "phaser", false, -1);
  TrackFX_AddByName(track, "ReaControlMIDI (Cockos)", false, -1);
  EXPECT_EQ("-6.00", formatted(0, 5)) << "a new ReaSynth starts from its saved default state";
  // 0.3 has no exact float and comes back below as 0.30000001192092896; 0.25 and 0.75 fit a float
  // exactly and come back unchanged.
  ASSERT_TRUE(TrackFX_SetParamNormalized(track, 0, 5, 0.3));
  ASSERT_TRUE(TrackFX_SetParamNormalized(track, 1, 1, 0.25));
  ASSERT_TRUE(TrackFX_SetParamNormalized(track, 2, 16, 0.75));
  const std::string before = chunk();

  setChunk(before);

  EXPECT_EQ(before, chunk());
  EXPECT_EQ(0.30000001192092896, TrackFX_GetParamNormalized(track, 0, 5));
  EXPECT_EQ("-4.44", formatted(0, 5));
  EXPECT_EQ(0.25, TrackFX_GetParamNormalized(track, 1, 1));
  EXPECT_EQ(0.75, TrackFX_GetParamNormalized(track, 2, 16));
  char text[256];
  // Formats the value it is handed, without setting it, and adds the unit that the call for the
  // current value leaves out.
  TrackFX_FormatParamValueNormalized(track, 0, 5, 0.30000001192092896, text, sizeof text);
  EXPECT_STREQ("-4.44 dB", text);
  TrackFX_SetParamNormalized(track, 0, 5, 0.0);
  EXPECT_EQ("-inf", formatted(0, 5));
}

TEST_F(SimFxTest, aChunkWriteAnnouncesOnlyChainsThatLostAnFx) {
  TrackFX_AddByName(track, "ReaControlMIDI (Cockos)", false, -1);
  TrackFX_AddByName(track, "ReaSynth (Cockos)", false, -1);
  TrackFX_AddByName(track, "phaser", true, -1);
  const std::string first = guidOf(0);
  const std::string original = chunk();
  std::string text = original;
  // Swap the two FX blocks of the normal chain: a move.
  const size_t a = text.find("BYPASS");
  const size_t b = text.find("BYPASS", a + 1);
  const size_t end = text.find("WAK 0\n", b) + 6;
  text = text.substr(0, a) + text.substr(b, end - b) + text.substr(a, b - a) + text.substr(end);
  surface.calls.clear();

  setChunk(text);
  EXPECT_TRUE(surface.calls.empty()) << "a move";
  EXPECT_EQ(first, guidOf(1));

  // calls is not cleared after this, so the single entry expected below also shows that moving
  // back is silent.
  setChunk(original);
  text = original;
  // Cuts from the first BYPASS up to the second, which takes out ReaControlMIDI and leaves
  // ReaSynth. The input chain is untouched, so no flag=1 follows.
  text.erase(text.find("BYPASS"), text.find("BYPASS", text.find("BYPASS") + 1) - text.find("BYPASS"));
  setChunk(text);
  EXPECT_EQ((std::vector<std::string>{"0x10013 flag=0"}), surface.calls) << "a removal";
  EXPECT_EQ(1, TrackFX_GetCount(track));
  EXPECT_EQ(1, TrackFX_GetRecCount(track));

  surface.calls.clear();
  setChunk(original);
  EXPECT_TRUE(surface.calls.empty()) << "an addition";
  EXPECT_EQ(first, guidOf(0)) << "GUIDs come from the FXID lines";
}

TEST_F(SimFxTest, indentedTextsWithEmptyLinesAreAccepted) {
  // Differs from what the simulator writes: indentation, empty lines, no WNDRECT, and a second FX
  // without FLOATPOS and FXID.
  const std::string text =
      "<TRACK\nNAME Keys\n\n<FXCHAIN_REC\n  SHOW 0\n  BYPASS 0 0 0\n"
      "  <VST \"VSTi: ReaSynth (Cockos)\" reasynth.dll 0 \"\" 1919251321\n"
      "  eXNlcu9e7f4AAAAAAgAAAAEAAAAAAAAAAgAAAAAAAAA8AAAAAAAAAAAAEAA=\n"
      "  776t3g3wrd6mm8Q7F7fROgAAAAAAAAAAAAAAAM5NAD/pZ4g9AAAAAAAAAD8AAIA/AACAPwAAAD8AAAAA\n"
      "  AAAQAAAA\n  >\n  FLOATPOS 0 0 0 0\n  FXID {5FF5FB09-9102-4CBA-A3FB-3467BA1BFE5D}\n  WAK 0\n\n"
      "  BYPASS 1 0 0\n  <JS phaser \"\"\n  1 2 3 4 5 6 1\n  >\n  WAK 0\n  >\n>\n";
  setChunk(text);
  EXPECT_EQ(2, TrackFX_GetRecCount(track));
  EXPECT_EQ("{5FF5FB09-9102-4CBA-A3FB-3467BA1BFE5D}", guidOf(input));
  EXPECT_EQ("-6.00", formatted(input, 5));
  EXPECT_FALSE(TrackFX_GetEnabled(track, input + 1));
  EXPECT_EQ("2.0", formatted(input + 1, 1)) << "JS sliders are read in their units";
  // Braces included, a GUID text has 38 characters; an FX without a GUID would give an empty text
  // of size 0.
  EXPECT_EQ(36u + 2, guidOf(input + 1).size()) << "an FX without FXID line gets a GUID";
}

TEST_F(SimFxTest, aPluginThatCannotBeLoadedKeepsItsBlock) {
  const std::string block =
      "<VST \"VST: Unknown (Maker)\" unknown.dll 0 \"\" 12345\nAAAA\n>\n";
  // No FLOATPOS line goes in, yet one with zeros comes out below, while the plug-in's own block
  // returns character for character.
  setChunk("<TRACK\n<FXCHAIN\nBYPASS 0 0 0\n" + block + "FXID {80028901-3762-477F-BE48-EA8324C178AA}\nWAK 0\n>\n>\n");
  EXPECT_EQ("VST: Unknown (Maker)", name(0));
  EXPECT_EQ(0, TrackFX_GetNumParams(track, 0));
  EXPECT_THAT(chunk(), HasSubstr("BYPASS 0 0 0\n" + block + "FLOATPOS 0 0 0 0\nFXID {80028901"));
}

TEST_F(SimFxTest, enablingAnnouncesOnceWithTheFxNumberOfTheVersion) {
  TrackFX_AddByName(track, "ReaControlMIDI (Cockos)", true, -1);
  TrackFX_AddByName(track, "ReaControlMIDI (Cockos)", true, -1);
  surface.calls.clear();
  TrackFX_SetEnabled(track, input + 1, false);
  // From here on surfaces get the index in the input chain, 1, instead of the full number
  // 0x1000000 + 1 = 16777217.
  reaper.setVersion("5.94/x64");
  TrackFX_SetEnabled(track, input + 1, true);
  EXPECT_EQ((std::vector<std::string>{"0x10007 fx=16777217 flag=0", "0x10007 fx=1 flag=1"}), surface.calls);
}

TEST_F(SimFxTest, settingAParameterAnnouncesTwiceAndMakesItTheLastTouched) {
  int trackNumber = -1, fx = -1, param = -1;
  EXPECT_FALSE(GetLastTouchedFX(&trackNumber, &fx, &param));
  reaper.addTrack("Second");
  MediaTrack* master = GetMasterTrack(nullptr);
  // A second track and a master FX make it possible to tell track numbers apart: tracks count from
  // 1 and the master is 0.
  TrackFX_AddByName(master, "ReaSynth (Cockos)", false, -1);
  TrackFX_AddByName(track, "ReaSynth (Cockos)", true, -1);
  TrackFX_AddByName(track, "ReaSynth (Cockos)", true, -1);
  surface.calls.clear();

  // 0x10018 is the input chain's own code, so the plain index 1 it carries is not mistaken for an
  // FX of the normal chain.
  TrackFX_SetParamNormalized(track, input + 1, 5, 0.5);
  EXPECT_EQ((std::vector<std::string>{"0x10018 fx=1 param=5 value=0.5", "0x10018 fx=1 param=5 value=0.5"}),
            surface.calls);
  ASSERT_TRUE(GetLastTouchedFX(&trackNumber, &fx, &param));
  EXPECT_EQ(1, trackNumber);
  EXPECT_EQ(input + 1, fx);
  EXPECT_EQ(5, param);

  TrackFX_SetParamNormalized(master, 0, 3, 0.25);
  ASSERT_TRUE(GetLastTouchedFX(&trackNumber, &fx, &param));
  EXPECT_EQ(0, trackNumber) << "the master track";
  EXPECT_EQ(0, fx);
  EXPECT_EQ(3, param);

  reaper.setVersion("5.94/x64");
  surface.calls.clear();
  // The value is already 0.5, and the two notifications come all the same. This version sends
  // 0x10008 for the input chain.
  TrackFX_SetParamNormalized(track, input + 1, 5, 0.5);
  EXPECT_EQ((std::vector<std::string>{"0x10008 fx=1 param=5 value=0.5", "0x10008 fx=1 param=5 value=0.5"}),
            surface.calls);
  EXPECT_FALSE(GetLastTouchedFX(&trackNumber, &fx, &param))
      << "REAPER before 5.95 cannot report an input FX parameter as the last touched one";
}

TEST_F(SimFxTest, stockModel_rangesStepSizesAndPresets) {
  TrackFX_AddByName(track, "Stand-in Test FX", false, -1);
  TrackFX_AddByName(track, "ReaControlMIDI (Cockos)", false, -1);
  double min = -1, max = -1, mid = -1, step = -1, small = -1, large = -1;
  bool toggle = false;
  EXPECT_EQ(0.0, TrackFX_GetParamEx(track, 0, 1, &min, &max, &mid));
  EXPECT_EQ(0.0, min);
  EXPECT_EQ(10.0, max);
  EXPECT_EQ(5.0, mid);
  EXPECT_TRUE(TrackFX_GetParameterStepSizes(track, 0, 1, &step, &small, &large, &toggle));
  EXPECT_EQ(1.0, step);
  EXPECT_FALSE(toggle);
  EXPECT_TRUE(TrackFX_GetParameterStepSizes(track, 0, 0, &step, &small, &large, &toggle));
  EXPECT_TRUE(toggle);
  // Reset, because step still holds what an earlier call wrote.
  step = small = large = -1;
  EXPECT_FALSE(TrackFX_GetParameterStepSizes(track, 1, 5, &step, &small, &large, &toggle));
  EXPECT_EQ(-1.0, step) << "nothing is written for a continuous parameter";

  int count = -1;
  EXPECT_EQ(-1, TrackFX_GetPresetIndex(track, 0, &count));
  EXPECT_EQ(4, count);
  EXPECT_TRUE(TrackFX_SetPresetByIndex(track, 0, 3));
  EXPECT_EQ(3, TrackFX_GetPresetIndex(track, 0, nullptr));
  EXPECT_EQ(1.0, TrackFX_GetParamNormalized(track, 0, 2));
  // One step on from the last preset, 3, wraps round to 0.
  EXPECT_TRUE(TrackFX_NavigatePresets(track, 0, 1));
  EXPECT_EQ(0, TrackFX_GetPresetIndex(track, 0, nullptr));
  // -2 is accepted and leaves the index at -1, whereas 4 is one past the last preset and refused.
  EXPECT_TRUE(TrackFX_SetPresetByIndex(track, 0, -2));
  EXPECT_EQ(-1, TrackFX_GetPresetIndex(track, 0, nullptr));
  EXPECT_FALSE(TrackFX_SetPresetByIndex(track, 0, 4));

  char preset[2000] = "x";
  EXPECT_EQ(-1, TrackFX_GetPresetIndex(track, 1, &count));
  EXPECT_EQ(0, count);
  EXPECT_FALSE(TrackFX_GetPreset(track, 1, preset, sizeof preset));
  EXPECT_STREQ("", preset);
  EXPECT_FALSE(TrackFX_GetPreset(track, 1, nullptr, 0));
}

TEST_F(SimFxTest, showingFloatingActivatesTheWindowButDoesNotFocusTheFx) {
  TrackFX_AddByName(track, "ReaControlMIDI (Cockos)", false, -1);
  TrackFX_AddByName(track, "ReaSynth (Cockos)", false, -1);
  EXPECT_EQ(nullptr, TrackFX_GetFloatingWindow(track, 1));
  EXPECT_FALSE(TrackFX_GetOpen(track, 1));
  surface.calls.clear();

  // 3 shows the floating window and 2, used further down, hides it.
  TrackFX_Show(track, 1, 3);

  const HWND window = TrackFX_GetFloatingWindow(track, 1);
  ASSERT_NE(nullptr, window);
  EXPECT_TRUE(TrackFX_GetOpen(track, 1));
  EXPECT_EQ(window, GetActiveWindow());
  EXPECT_EQ((std::vector<std::string>{"0x10012 fx=1 flag=1"}), surface.calls);
  int trackNumber = -1, item = -1, fx = -1;
  EXPECT_EQ(0, GetFocusedFX(&trackNumber, &item, &fx));

  // The window follows its FX when the chunk moves it, and closes with it when the chunk drops it.
  std::string text = chunk();
  const size_t first = text.find("BYPASS");
  const size_t second = text.find("BYPASS", first + 1);
  // Puts ReaSynth's block before ReaControlMIDI's. The same window handle must then be found at
  // index 0.
  const std::string moved = text.substr(0, first) + text.substr(second, text.find("WAK 0\n", second) + 6 - second) +
                            text.substr(first, second - first) + text.substr(text.find("WAK 0\n", second) + 6);
  setChunk(moved);
  EXPECT_EQ(window, TrackFX_GetFloatingWindow(track, 0));
  // Built from the text before the move, so what is dropped is ReaSynth, the owner of the window.
  setChunk(text.substr(0, second) + text.substr(text.find("WAK 0\n", second) + 6));
  EXPECT_FALSE(IsWindow(window));

  // Index 0 is now ReaControlMIDI, the one FX left, so this opens another window.
  TrackFX_Show(track, 0, 3);
  surface.calls.clear();
  TrackFX_Show(track, 0, 2);
  EXPECT_EQ(nullptr, TrackFX_GetFloatingWindow(track, 0));
  EXPECT_EQ((std::vector<std::string>{"0x10012 fx=0 flag=0"}), surface.calls);
}

TEST_F(SimFxTest, numbersThatNameNoFxGetNothingAndAreLogged) {
  TrackFX_AddByName(track, "ReaControlMIDI (Cockos)", false, -1);
  reaper.clearCallLog();
  char text[256] = "x";
  EXPECT_EQ(nullptr, TrackFX_GetFXGUID(track, 1));
  EXPECT_EQ(nullptr, TrackFX_GetFXGUID(track, input));
  EXPECT_FALSE(TrackFX_GetFXName(track, -1, text, sizeof text));
  EXPECT_STREQ("", text);
  EXPECT_EQ(0, TrackFX_GetNumParams(track, 5));
  // The chunk round trip test sets parameter 16 of this plug-in, so 17 is the first number past
  // its last.
  EXPECT_FALSE(TrackFX_SetParamNormalized(track, 0, 17, 0.5));
  EXPECT_FALSE(TrackFX_GetParamName(track, 0, -1, text, sizeof text));
  EXPECT_EQ(0, TrackFX_GetCount(nullptr));
  // The pointer stays in use after the removal on purpose: a track that is gone must give the same
  // empty answers as a null one.
  reaper.removeTrack(track);
  EXPECT_EQ(0, TrackFX_GetCount(track));
  EXPECT_FALSE(TrackFX_GetEnabled(track, 0));
  // The nine calls above that name nothing do not log one entry each, so a new one need not raise
  // this number by one.
  EXPECT_EQ(7u, reaper.misuses().size());
}

}  // namespace
