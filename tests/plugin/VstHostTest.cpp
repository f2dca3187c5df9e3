// The simulated REAPER's VST host with a plug-in of its own kind: state chunks saved and loaded with the project,
// MIDI events in before the block and out at the plug-in's output, host time, moves and removal of instances.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/iplug/IPlugVST.h"
#include "sim/Base64.h"
#include "sim/ProjectFile.h"
#include "sim/VstHost.h"
#include "tests/support/reaper/SimulatedReaper.h"

namespace {

EffectConfig echoConfig() {
  EffectConfig config;
  config.paramCount = 1;
  config.presetCount = 1;
  config.effectName = "Echo";
  config.makerName = "Test";
  config.uniqueId = charCode("echo");
  config.receivesMidi = true;
  config.sendsMidi = true;
  config.statesAsChunks = true;
  return config;
}

// Keeps a text as its state, sends every MIDI message back one semitone up, and remembers the transport it saw.
class EchoPlug : public IPlugVST {
 public:
  // The configuration is passed by value to the base class, so the plug-in's identity and its MIDI
  // and chunk abilities are fixed at construction.
  explicit EchoPlug(audioMasterCallback callback) : IPlugVST(echoConfig(), callback) {}

  static AEffect* create(audioMasterCallback callback) { return &(new EchoPlug(callback))->effect(); }
  // Goes back through IPlugVST before casting down to EchoPlug. The cast is unchecked, so it is
  // valid only for effects that create() made.
  static EchoPlug& of(AEffect* effect) { return *static_cast<EchoPlug*>(static_cast<IPlugVST*>(effect->object)); }

  std::string state;
  bool sawTransportRunning = false;

 protected:
  // Only the note byte changes, for example 60 to 61; offset, status and velocity are passed on.
  // The sum is an int, so braces need the explicit cast back to a byte.
  void processMidiMsg(const IMidiMsg& message) override {
    sendMidiMsg(IMidiMsg{message.offset, message.status, static_cast<std::uint8_t>(message.data1 + 1), message.data2});
  }
  // Leaves the audio buffers alone. The flag is overwritten on each block, so it tells what the
  // latest block saw, not whether the transport ever ran.
  void processDoubleReplacing(double**, double**, int) override {
    ITimeInfo time;
    getTime(time);
    sawTransportRunning = time.transportIsRunning;
  }
  // Writes the bare characters without a length, and reports failure for an empty text.
  bool serializeState(ByteChunk& chunk) override {
    chunk.putBytes(state.data(), static_cast<int>(state.size()));
    return !state.empty();
  }
  // A negative position is handed back unchanged. Otherwise everything from startPos to the end
  // becomes the state, as no length was saved, and the returned position is the end of the chunk.
  int unserializeState(const ByteChunk& chunk, int startPos) override {
    if (startPos < 0) return startPos;
    state.assign(chunk.data() + startPos, chunk.data() + chunk.size());
    return chunk.size();
  }
};

class VstHostTest : public SimulatedReaper {
 protected:
  // Closes the instances first, while the simulated REAPER they run in is still up.
  void TearDown() override {
    host.closeAll();
    SimulatedReaper::TearDown();
  }

  sim::VstHost host{&EchoPlug::create, "echo.dll"};
};

TEST_F(VstHostTest, StateTravelsWithTheProjectFile) {
  MediaTrack* track = reaper.addTrack("Lead");
  // Takes index 0, so the instance in the normal chain comes to lie at index 1. The one in the
  // input chain is counted separately.
  reaper.addFx(track, "ReaSynth (Cockos)");
  EchoPlug::of(host.instanceAt(track, host.addInstance(track, true))).state = "input chain state";
  EchoPlug::of(host.instanceAt(track, host.addInstance(track))).state = "normal chain state";
  char guid[64] = {};
  // Kept as text, because the FX it belongs to is gone after the reset below.
  guidToString(TrackFX_GetFXGUID(track, 1), guid);

  const std::string saved = sim::writeProjectFile(host);
  // Instances and project are both cleared, so whatever is found afterwards can only have come
  // from the saved text.
  host.closeAll();
  reaper.reset();
  const int made = sim::loadProjectFile(saved, host);

  // Counts the plug-in instances only: one in each chain, without ReaSynth.
  ASSERT_EQ(made, 2);
  MediaTrack* loaded = GetTrack(nullptr, 0);
  ASSERT_NE(host.instanceAt(loaded, 1), nullptr);
  EXPECT_EQ(EchoPlug::of(host.instanceAt(loaded, 1)).state, "normal chain state");
  // REAPER addresses input-chain FX from 0x1000000 upwards, so this is the first FX of that chain.
  EXPECT_EQ(EchoPlug::of(host.instanceAt(loaded, 0x1000000)).state, "input chain state");
  char loadedGuid[64] = {};
  guidToString(TrackFX_GetFXGUID(loaded, 1), loadedGuid);
  EXPECT_STREQ(loadedGuid, guid);
  char name[256] = {};
  TrackFX_GetFXName(loaded, 0, name, sizeof name);
  EXPECT_STREQ(name, "VSTi: ReaSynth (Cockos)");
}

// REAPER writes a track's chunk with the state each plug-in gives when asked (effGetChunk, in base64), at the moment
// of the read, as it saves it with the project.
TEST_F(VstHostTest, ATrackChunkHoldsTheStateEachInstanceGivesAtTheRead) {
  MediaTrack* track = reaper.addTrack("Lead");
  AEffect* effect = host.instanceAt(track, host.addInstance(track));
  // The buffer is far larger than these chunks need; the returned string ends at the first null
  // character.
  const auto chunkText = [track] {
    std::vector<char> buffer(100000);
    EXPECT_TRUE(GetTrackStateChunk(track, buffer.data(), static_cast<int>(buffer.size()), false));
    return std::string(buffer.data());
  };
  // Asks the instance anew on each call, so the expected text follows the state set just before.
  const auto stateInBase64 = [&] { return sim::encodeBase64(host.saveState(effect)); };

  // The second pass would fail if the chunk still held the state from the first read.
  for (const char* state : {"first state", "second state"}) {
    EchoPlug::of(effect).state = state;
    const std::string chunk = chunkText();
    // The line breaks on both sides make sure that the encoded state fills a whole line and is not
    // just part of a longer one.
    EXPECT_NE(chunk.find("\n" + stateInBase64() + "\n"), std::string::npos) << chunk;
    EXPECT_EQ(chunk, host.trackChunk(track));
  }
}

TEST_F(VstHostTest, ProjectFileErrorsNameTheLine) {
  // A track block without the enclosing project block is refused.
  EXPECT_THROW(sim::loadProjectFile("<TRACK\n>\n", host), sim::ProjectFileError);
  try {
    sim::loadProjectFile("<REAPER_PROJECT\nTEMPO 120\n<TRACK\nNAME x\n", host);
    FAIL();
  } catch (const sim::ProjectFileError& e) {
    EXPECT_STREQ(e.what(), "Project file, line 3: unterminated <TRACK block");
  }
}

TEST_F(VstHostTest, MidiGoesInBeforeTheBlockAndComesOutInOrder) {
  MediaTrack* track = reaper.addTrack();
  AEffect* effect = host.instanceAt(track, host.addInstance(track));
  host.sendMidi(effect, {0x90, 60, 100});
  // The second event lies 7 samples into the block, after the first at the default offset.
  host.sendMidi(effect, {0x80, 60, 0}, 7);
  // Sending only queues the events; the plug-in answers when a block runs.
  EXPECT_TRUE(host.midiOutput(effect).empty());

  host.runAudioBlock();

  EXPECT_EQ(host.midiOutput(effect),
            (std::vector<std::vector<unsigned char>>{{0x90, 61, 100}, {0x80, 61, 0}}));
}

TEST_F(VstHostTest, TimeQueriesReportTheTransport) {
  MediaTrack* track = reaper.addTrack();
  AEffect* effect = host.instanceAt(track, host.addInstance(track));
  host.runAudioBlock();
  // The flag also starts out false, so it takes the second half of the test to show that the
  // transport is really read.
  EXPECT_FALSE(EchoPlug::of(effect).sawTransportRunning);

  host.setTransportPlaying(true);
  // The plug-in asks for the time only while processing, so the change shows after another block.
  host.runAudioBlock();

  EXPECT_TRUE(EchoPlug::of(effect).sawTransportRunning);
}

TEST_F(VstHostTest, AnInstanceFollowsItsFxThroughMovesAndGoesWithIt) {
  MediaTrack* track = reaper.addTrack();
  reaper.addFx(track, "ReaSynth (Cockos)");
  AEffect* effect = host.instanceAt(track, host.addInstance(track));

  // Moves the instance from index 1 to 0, in front of ReaSynth.
  reaper.moveFx(track, 1, 0);

  MediaTrack* where = nullptr;
  int fx = -1;
  ASSERT_TRUE(host.locate(effect, where, fx));
  EXPECT_EQ(where, track);
  EXPECT_EQ(fx, 0);
  // Index 0 is the instance after the move, so ReaSynth is the one FX left on the track.
  host.removeInstance(track, 0);
  EXPECT_TRUE(host.instances().empty());
  EXPECT_EQ(TrackFX_GetCount(track), 1);
}

}  // namespace
