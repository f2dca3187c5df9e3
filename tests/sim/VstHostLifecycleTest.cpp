// The simulated REAPER's VST host treats a bare VST 2 effect as REAPER does: readied (sample rate, block size,
// precision, resume) before its first block and suspended before it is closed; closed inside the call that removes
// its FX; blocks with a valid buffer for every channel of the track or the plug-in, in 64-bit where the plug-in
// offers it; the time information REAPER fills.
#include "tests/support/reaper/SimulatedReaper.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "sim/Api.h"
#include "sim/VstHost.h"

namespace {

// One effect at a time, made by the entry point below; it records what the host does with it.
struct Recorder {
  // The effect lives inside the recorder, so its address stays the same while the recorder does.
  AEffect effect{};
  bool offersDouble = false;
  std::vector<std::string> calls;
  std::vector<bool> buffersValid;  // per block: every pointer of the channels it declared and of the track's
  // A copy of what the host answered during the latest block; earlier blocks are overwritten.
  VstTimeInfo time{};
  audioMasterCallback callback = nullptr;
};
// The effect's entry points are plain functions without a context of their own, so they reach the
// current test's record through this pointer. It must be set before a host makes or calls the
// effect.
Recorder* recorder = nullptr;

// Writes the lifecycle opcodes down as readable text, so that a test can compare the whole
// sequence at once. Other opcodes are left out of the record, and the answer is 0 for all of them.
std::intptr_t dispatcher(AEffect*, std::int32_t opcode, std::int32_t, std::intptr_t value, void*, float opt) {
  switch (opcode) {
    case effOpen: recorder->calls.push_back("open"); break;
    case effClose: recorder->calls.push_back("close"); break;
    // The cast drops the decimals: 48000.0f is recorded as "sample rate 48000".
    case effSetSampleRate: recorder->calls.push_back("sample rate " + std::to_string(static_cast<int>(opt))); break;
    case effSetBlockSize: recorder->calls.push_back("block size " + std::to_string(value)); break;
    case effSetProcessPrecision: recorder->calls.push_back(value == kVstProcessPrecision64 ? "64-bit" : "32-bit"); break;
    case effMainsChanged: recorder->calls.push_back(value ? "resume" : "suspend"); break;
    default: break;
  }
  return 0;
}

// Serves both precisions; the size of the sample type tells which one the host chose, 8 bytes
// being double.
template <class Sample>
void process(AEffect* effect, Sample** inputs, Sample** outputs, std::int32_t frames) {
  recorder->calls.push_back((sizeof(Sample) == 8 ? "double block " : "float block ") + std::to_string(frames));
  bool valid = inputs && outputs;
  // The track's two channels need a buffer on both sides, even though the effect declares just one
  // input.
  for (int channel = 0; valid && channel < 2; ++channel) valid = inputs[channel] && outputs[channel];
  // Now the outputs the effect declares, which go beyond the track's. The first null pointer ends
  // both loops, so nothing is written through it.
  for (int channel = 0; valid && channel < effect->numOutputs; ++channel) {
    valid = outputs[channel] != nullptr;
    for (int i = 0; valid && i < frames; ++i) outputs[channel][i] = Sample(0.5);  // writable all through
  }
  recorder->buffersValid.push_back(valid);
  // Asked from inside the block, as a plug-in would, so the position is the one the host gives for
  // this block. The structure is copied because the pointer leads to the host's data.
  recorder->time =
      *reinterpret_cast<VstTimeInfo*>(recorder->callback(effect, audioMasterGetTime, 0, 0, nullptr, 0.0f));
}

// Hands out the recorder's own effect each time, wiped first. A second instance would therefore
// share the first one's storage, so a test must keep to one at a time.
AEffect* entry(audioMasterCallback callback) {
  AEffect& effect = recorder->effect;
  effect = AEffect{};
  effect.magic = kEffectMagic;
  effect.dispatcher = dispatcher;
  effect.numInputs = 1;
  effect.numOutputs = 6;  // more than the track's two
  // Both process functions are set below in either case; this flag alone tells the host whether it
  // may use the 64-bit one.
  effect.flags = effFlagsCanReplacing | (recorder->offersDouble ? effFlagsCanDoubleReplacing : 0);
  effect.processReplacing = process<float>;
  effect.processDoubleReplacing = process<double>;
  effect.getParameter = [](AEffect*, std::int32_t) { return 0.0f; };
  effect.setParameter = [](AEffect*, std::int32_t, float) {};
  recorder->callback = callback;
  return &effect;
}

class VstHostLifecycleTest : public SimulatedReaper {
 protected:
  void SetUp() override {
    SimulatedReaper::SetUp();
    recorder = &record;
    reaper.setSampleRate(48000);
  }
  void TearDown() override {
    // No callback may reach the effect after this. The hosts are locals of the test bodies, so
    // they are already gone.
    recorder = nullptr;
    SimulatedReaper::TearDown();
  }
  Recorder record;
};

TEST_F(VstHostLifecycleTest, AnEffectIsReadiedBeforeItsFirstBlockAndSuspendedBeforeItCloses) {
  for (const bool offersDouble : {false, true}) {
    // Assigned in place, so the global pointer to the record stays valid for the second round.
    record = Recorder{};
    record.offersDouble = offersDouble;
    sim::VstHost host(entry, "recorder.so");
    MediaTrack* track = reaper.addTrack();
    AEffect* effect = host.instanceAt(track, host.addInstance(track));
    host.runAudioBlock(64);
    EXPECT_EQ(host.usesDoublePrecision(effect), offersDouble);
    // The effect was told 512, and 1024 frames exceed that. The host must suspend it, tell it the
    // rate, the new size and the precision, and resume it before this block.
    host.runAudioBlock(1024);  // longer than the block size told: readied again first
    host.closeInstance(effect);
    const std::string precision = offersDouble ? "64-bit" : "32-bit";
    const std::string block = offersDouble ? "double block " : "float block ";
    EXPECT_EQ(record.calls,
              (std::vector<std::string>{"open", "sample rate 48000", "block size 512", precision, "resume",
                                        block + "64", "suspend", "sample rate 48000", "block size 1024", precision,
                                        "resume", block + "1024", "suspend", "close"}));
    // One entry for each of the two blocks.
    EXPECT_EQ(record.buffersValid, (std::vector<bool>{true, true}));
  }
}

TEST_F(VstHostLifecycleTest, TheTimeInformationIsREAPERsWhole) {
  sim::VstHost host(entry, "recorder.so");
  MediaTrack* track = reaper.addTrack();
  AEffect* effect = host.instanceAt(track, host.addInstance(track));
  // At 120 beats a minute, one second is two quarter notes; the expected positions below follow
  // from this.
  reaper.setTempo(120);
  sim::Transport transport;
  transport.playing = true;
  transport.recording = true;
  transport.looping = true;
  transport.loopStartPpq = 4;
  transport.loopEndPpq = 12;
  transport.numerator = 3;
  host.setTransport(transport);
  for (int block = 0; block < 10; ++block) host.runAudioBlock(4800);  // one second
  // Ten blocks of 4800 frames make 48000 samples, so this eleventh block starts exactly at one
  // second, and its time information is the one left in the record.
  host.runAudioBlock(4800);
  const VstTimeInfo& time = record.time;
  EXPECT_EQ(time.samplePos, 48000.0);
  EXPECT_EQ(time.sampleRate, 48000.0);
  EXPECT_EQ(time.tempo, 120.0);
  EXPECT_EQ(time.ppqPos, 2.0);       // two beats a second
  // Position 2.0 is still inside the first bar, which runs from 0 to 3.
  EXPECT_EQ(time.barStartPos, 0.0);  // bars of three quarter notes
  EXPECT_EQ(time.timeSigNumerator, 3);
  EXPECT_EQ(time.timeSigDenominator, 4);
  EXPECT_EQ(time.cycleStartPos, 4.0);
  EXPECT_EQ(time.cycleEndPos, 12.0);
  // Compared as a whole, so a missing flag fails the test as much as an extra one.
  const int expectedFlags = kVstTransportPlaying | kVstTransportRecording | kVstTransportCycleActive |
                            kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstCyclePosValid | kVstTimeSigValid;
  EXPECT_EQ(time.flags, expectedFlags);
  host.closeInstance(effect);
}

// Runs each way of losing, or keeping, an FX against the same project and looks at the record
// right after the call. A close that came later, on a timer or at the host's end, would therefore
// fail.
TEST_F(VstHostLifecycleTest, AnEffectClosesInsideTheCallThatRemovesItsFxAndOnlyThen) {
  struct Case {
    const char* what;
    std::function<void(MediaTrack* own, int fx)> act;
    bool closes;
  };
  const Case cases[] = {
      {"DeleteTrack", [](MediaTrack* own, int) { DeleteTrack(own); }, true},
      {"the user removes the track", [this](MediaTrack* own, int) { reaper.removeTrack(own); }, true},
      {"Track: Remove tracks", [this](MediaTrack*, int) { reaper.runAction(40005); }, true},
      {"TrackFX_Delete", [](MediaTrack* own, int fx) { sim::TrackFX_Delete(own, fx); }, true},
      {"Undo_DoUndo2 of the insertion", [](MediaTrack*, int) { Undo_DoUndo2(nullptr); }, true},
      {"Edit: Undo", [this](MediaTrack*, int) { reaper.runAction(40029); }, true},
      {"the user closes the tab", [this](MediaTrack*, int) { reaper.closeProjectTab(1); }, true},
      {"File: Close current project tab", [this](MediaTrack*, int) { reaper.runAction(40860); }, true},
      {"File: New project", [this](MediaTrack*, int) { reaper.runAction(40023); }, true},
      {"switching tabs", [this](MediaTrack*, int) { reaper.switchToProjectTab(0); }, false},
      {"closing the other tab", [this](MediaTrack*, int) { reaper.closeProjectTab(0); }, false},
      {"removing another track", [this](MediaTrack*, int) { reaper.removeTrack(GetTrack(nullptr, 0)); }, false},
      {"deleting another FX", [](MediaTrack* own, int) { sim::TrackFX_Delete(own, 0); }, false},
      {"undoing another change", [this](MediaTrack*, int) {
         // The added track gets an undo point of its own on top of "Insert FX", so this undo takes
         // back the track and leaves the FX in place.
         Undo_BeginBlock2(nullptr);
         reaper.addTrack("later");
         Undo_EndBlock2(nullptr, "Add track", -1);
         Undo_DoUndo2(nullptr);
       }, false},
  };
  for (const Case& c : cases) {
    // SetUp runs once for the whole test, so each case has to clear the project and the record
    // itself.
    reaper.reset();
    record = Recorder{};
    sim::VstHost host(entry, "recorder.so");
    // The effect goes into this second tab, index 1; the first tab, index 0, is the "other" one of
    // the cases.
    reaper.openProjectTab();
    reaper.addTrack("other");
    MediaTrack* own = reaper.addTrack("own");
    // A first FX at index 0, for the case that deletes another FX than the recorded one.
    reaper.addFx(own, "phaser");
    // The action that removes tracks works on the selection.
    reaper.selectTrack(own, true);
    // The insertion gets its own undo point, which the undo cases take back.
    Undo_BeginBlock2(nullptr);
    const int fx = host.addInstance(own);
    Undo_EndBlock2(nullptr, "Insert FX", -1);
    // Drops the calls made while opening, so that only the effect of the act remains.
    record.calls.clear();

    c.act(own, fx);

    const std::vector<std::string> closed{"suspend", "close"};
    EXPECT_EQ(record.calls, c.closes ? closed : std::vector<std::string>()) << c.what;
    // The host must also forget the instance, and not merely close its effect.
    EXPECT_EQ(host.instances().size(), c.closes ? 0u : 1u) << c.what;
  }
}

}  // namespace
