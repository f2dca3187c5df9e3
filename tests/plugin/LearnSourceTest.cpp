// Source learning: a mapping's source becomes the control the user moves next, from the FX input or from the chosen
// control device, while the instance's normal MIDI routing rests; afterwards normal routing is back.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "kestrum/Reaper.h"
#include "platform/rx/rx.h"
#include "tessaron/model/CCValueSource.h"
#include "tessaron/model/NoteVelocitySource.h"
#include "tessaron/model/ParameterMessageSource.h"
#include "tessaron/targets/TargetFactories.h"
#include "tests/plugin/PluginInReaper.h"

namespace {

using tessaron::CCValueSource;
using tessaron::Mapping;
using tessaron::Source;
using tessaron::SourceCharacter;
using Bytes = std::vector<unsigned char>;

// Plays MIDI into a plug-in instance while one of its mappings is learning, then looks at the
// source that mapping holds. Messages are taken in by an audio block, but the learned source
// reaches the mapping only in a main-loop cycle, so a test plays first and runs the main loop
// after. The fixture owns the clock that decides when an incomplete batch is due, and
// passesThrough probes whether normal routing is in force.
constexpr int controlDeviceId = 3;

// Channels count from 0 and fill the low four bits of the status byte: cc(1, 7, 10) gives B1 07
// 0A. Nothing is range-checked, so the channel must stay within 0 to 15 and the other two within 0
// to 127.
Bytes cc(int channel, int number, int value) {
  return {static_cast<unsigned char>(0xB0 | channel), static_cast<unsigned char>(number),
          static_cast<unsigned char>(value)};
}

// The instance's own run loop, where a CC batch waits, runs on a clock that moves only when a test moves it.
class LearnSourceTest : public PluginInReaper {
 protected:
  void SetUp() override {
    // Has to come before addInstance, since the clock is handed to new instances. The function
    // reads now at each call, so adding to now is enough to move the time.
    tessaron::Tessaron::useOwnRunLoopClockForNewInstances([this] { return now; });
    PluginInReaper::SetUp();
    ownTrack = reaper.addTrack("own");
    effect = addInstance(ownTrack);
    // A fatal failure in SetUp keeps the test body from running, so the tests can take the track
    // as found.
    ASSERT_TRUE(tickUntilItFindsItsTrack(effect));
    mapping = instance().mappingList().addMapping();
    reaper.setMidiInput(controlDeviceId, "Controller");
  }

  void TearDown() override {
    PluginInReaper::TearDown();
    // The clock function holds this fixture's address; clearing it keeps instances of later tests
    // from calling into a destroyed fixture.
    tessaron::Tessaron::useOwnRunLoopClockForNewInstances({});
  }

  tessaron::Tessaron& instance() { return plugin(effect); }

  // The messages arrive in one audio block, at the FX input or at the control device.
  void play(const std::vector<Bytes>& messages, bool fromDevice = false) {
    for (const Bytes& message : messages) {
      if (fromDevice) {
        reaper.injectMidi(controlDeviceId, message);
      } else {
        host.sendMidi(effect, message);
      }
    }
    host.runAudioBlock();
  }

  // The learned source crosses to the main thread.
  void runMainLoop() { reaper.runMainLoopCycle(); }

  // A pending CC batch is due 250 ms after its first message; the next audio blocks flush it (each block runs one
  // due item of the instance's run loop, and the timer of an ended learning may come first).
  void letTheBatchTimeOut() {
    now += std::chrono::milliseconds(250);
    for (int block = 0; block < 3; ++block) host.runAudioBlock();
    // The flush in the audio block only sends the source on its way; this cycle puts it into the
    // mapping.
    runMainLoop();
  }

  const Source& source() { return *mapping->source.get(); }
  bool isLearning() { return instance().mappingList().mappingBeingSourceLearned.get() != nullptr; }

  // Whether an unmatched message from the FX input still passes through to the MIDI output.
  bool passesThrough() {
    // Output from earlier blocks stays in the list, so only growth counts. The probe on channel
    // 15, CC 100 is ordinary input: a learning in progress receives it too.
    const std::size_t before = host.midiOutput(effect).size();
    play({cc(15, 100, 1)});
    return host.midiOutput(effect).size() > before;
  }

  // The assertion leaves only this helper when the source is of another type; the calling test
  // goes on.
  void expectCcSource(int channel, int number, SourceCharacter character) {
    const auto* learned = dynamic_cast<const CCValueSource*>(&source());
    ASSERT_NE(learned, nullptr);
    EXPECT_EQ(learned->channel.get(), channel);
    EXPECT_EQ(learned->number.get(), number);
    EXPECT_FALSE(learned->is14Bit.get());
    EXPECT_EQ(learned->character.get(), character);
  }

  rx::TimePoint now{};
  MediaTrack* ownTrack = nullptr;
  AEffect* effect = nullptr;
  std::shared_ptr<Mapping> mapping;
};

TEST_F(LearnSourceTest, TenMessagesOfAFaderAreLearnedAtOnceAndRoutingComesBack) {
  ASSERT_TRUE(passesThrough());
  mapping->target.set(tessaron::createTarget(2, instance().createTargetContext()));  // the own track's volume
  instance().toggleLearnSource(mapping);

  std::vector<Bytes> fader;
  // Values 10 to 19 arrive while the clock stands still, so it is the tenth message that completes
  // the batch, not the wait.
  for (int value = 10; value < 20; ++value) fader.push_back(cc(1, 7, value));
  const std::size_t outputBefore = host.midiOutput(effect).size();
  play(fader);
  const double volumeBefore = reaper.trackState(ownTrack)->volume;
  runMainLoop();
  EXPECT_EQ(host.midiOutput(effect).size(), outputBefore) << "learning passes nothing on";

  expectCcSource(1, 7, SourceCharacter::KnobOrFader);
  EXPECT_FALSE(isLearning());
  EXPECT_EQ(reaper.trackState(ownTrack)->volume, volumeBefore) << "learning controls nothing";
  EXPECT_TRUE(passesThrough());
  // The learned control now moves the target.
  play({cc(1, 7, 127)});
  runMainLoop();
  EXPECT_NE(reaper.trackState(ownTrack)->volume, volumeBefore);
}

TEST_F(LearnSourceTest, FewerMessagesAreLearnedWhenTheWaitIsOverAndNotBefore) {
  instance().toggleLearnSource(mapping);
  play({cc(0, 64, 127), cc(0, 64, 0)});
  runMainLoop();
  EXPECT_TRUE(isLearning());
  // The block at 249 ms gives a flush that comes too early the chance to show. The helper below
  // then adds 250 ms, which puts the clock at 499 ms, past the due time.
  now += std::chrono::milliseconds(249);
  host.runAudioBlock();
  runMainLoop();
  EXPECT_TRUE(isLearning()) << "not due 249 ms after the first message";

  letTheBatchTimeOut();
  expectCcSource(0, 64, SourceCharacter::Switch);
  EXPECT_FALSE(isLearning());
  EXPECT_TRUE(passesThrough());
}

struct CharacterCase {
  // Becomes part of the test's name, so it must be unique and made of letters and digits.
  std::string name;
  std::vector<int> values;
  SourceCharacter character;
  bool fromDevice;
};

class LearningEachCharacter : public LearnSourceTest, public testing::WithParamInterface<CharacterCase> {};

TEST_P(LearningEachCharacter, FromTheFxInputAndFromTheControlDevice) {
  if (GetParam().fromDevice) {
    instance().controlDevice.set(kestrum::MidiInputDevice(controlDeviceId));
  }
  instance().toggleLearnSource(mapping);
  std::vector<Bytes> messages;
  for (const int value : GetParam().values) messages.push_back(cc(4, 16, value));
  play(messages, GetParam().fromDevice);
  // No case has ten values, so each batch is learned through the wait.
  letTheBatchTimeOut();

  expectCcSource(4, 16, GetParam().character);
  EXPECT_FALSE(isLearning());
}

// Crosses five kinds of control with two inputs into ten cases, with names such as
// FaderFromDevice. The inner loop copies each kind because it changes the name, and the second
// pass needs the original again.
std::vector<CharacterCase> characterCases() {
  const std::vector<CharacterCase> kinds{{"Fader", {10, 11, 12, 13}, SourceCharacter::KnobOrFader, false},
                                         {"Button", {127, 0}, SourceCharacter::Switch, false},
                                         {"Encoder1", {1, 1, 1}, SourceCharacter::Encoder1, false},
                                         {"Encoder2", {63, 63}, SourceCharacter::Encoder2, false},
                                         {"Encoder3", {33, 33}, SourceCharacter::Encoder3, false}};
  std::vector<CharacterCase> cases;
  for (const bool fromDevice : {false, true}) {
    for (CharacterCase kind : kinds) {
      kind.name += fromDevice ? "FromDevice" : "FromFxInput";
      kind.fromDevice = fromDevice;
      cases.push_back(kind);
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Characters, LearningEachCharacter, testing::ValuesIn(characterCases()),
                         [](const testing::TestParamInfo<CharacterCase>& info) { return info.param.name; });

TEST_F(LearnSourceTest, OnlyTheFirstControlIsBatched) {
  instance().toggleLearnSource(mapping);
  // Batched with the others, 50 would turn the direction and make an encoder of the fader.
  play({cc(0, 7, 10), cc(0, 7, 11), cc(0, 8, 50), cc(1, 7, 50), cc(0, 7, 12)});
  letTheBatchTimeOut();
  // A control is a channel and a number together: channel 0, CC 8 and channel 1, CC 7 are both
  // left out, and 10, 11, 12 remain as a steady rise.
  expectCcSource(0, 7, SourceCharacter::KnobOrFader);
}

TEST_F(LearnSourceTest, AFourteenBitPairIsLearnedAtOnce) {
  instance().toggleLearnSource(mapping);
  // In MIDI, CC 33 carries the low seven bits for CC 1 (1 + 32), so the two form one control,
  // learned under the lower number. The clock does not move: the pair need not wait as a batch.
  play({cc(2, 1, 64), cc(2, 33, 5)});
  runMainLoop();
  const auto* learned = dynamic_cast<const CCValueSource*>(&source());
  ASSERT_NE(learned, nullptr);
  EXPECT_TRUE(learned->is14Bit.get());
  EXPECT_EQ(learned->channel.get(), 2);
  EXPECT_EQ(learned->number.get(), 1);
  EXPECT_FALSE(isLearning());
}

TEST_F(LearnSourceTest, AnNrpnFromTheControlDeviceIsLearnedAtOnce) {
  instance().controlDevice.set(kestrum::MidiInputDevice(controlDeviceId));
  instance().toggleLearnSource(mapping);
  // CC 99 and CC 98 give the high and low seven bits of a non-registered parameter number, 1 * 128
  // + 2 = 130, and CC 6 brings its value. Three plain CCs would have waited as a batch; here the
  // source is there without moving the clock.
  play({cc(0, 99, 1), cc(0, 98, 2), cc(0, 6, 64)}, true);
  runMainLoop();
  const auto* learned = dynamic_cast<const tessaron::ParameterMessageSource*>(&source());
  ASSERT_NE(learned, nullptr);
  EXPECT_EQ(learned->channel.get(), 0);
  EXPECT_EQ(learned->number.get(), 130);
  EXPECT_FALSE(learned->isRegistered.get());
}

TEST_F(LearnSourceTest, ANoteWinsOverAPendingBatchWhichIsDropped) {
  instance().toggleLearnSource(mapping);
  // 0x93 is a note-on for channel 3, with key 60 and velocity 100.
  play({cc(0, 7, 10), cc(0, 7, 11), {0x93, 60, 100}});
  runMainLoop();
  const auto* learned = dynamic_cast<const tessaron::NoteVelocitySource*>(&source());
  ASSERT_NE(learned, nullptr);
  EXPECT_EQ(learned->channel.get(), 3);
  EXPECT_EQ(learned->number.get(), 60);

  // Moves past the time at which the two CC messages would have been due, so that a batch still
  // pending would replace the note source here.
  letTheBatchTimeOut();
  EXPECT_EQ(&source(), learned) << "the batch came to nothing";
}

TEST_F(LearnSourceTest, TogglingTwiceKeepsTheSourceAndRestoresRouting) {
  // Comparing addresses also catches a replacement by an equal source.
  const Source* before = &source();
  instance().toggleLearnSource(mapping);
  instance().toggleLearnSource(mapping);
  EXPECT_TRUE(passesThrough());
  // With learning ended, a message and a full wait must leave nothing behind that still reaches
  // the mapping.
  play({cc(0, 7, 1)});
  letTheBatchTimeOut();
  EXPECT_EQ(&source(), before);
}

TEST_F(LearnSourceTest, LearningAnotherMappingLeavesTheFirstOne) {
  const std::shared_ptr<Mapping> second = instance().mappingList().addMapping();
  const Source* firstSource = &source();
  instance().toggleLearnSource(mapping);
  // Starts a batch for the first mapping that is still pending when learning moves to the second.
  play({cc(0, 7, 10)});
  instance().toggleLearnSource(second);
  play({cc(0, 9, 127)});
  letTheBatchTimeOut();

  EXPECT_EQ(&source(), firstSource);
  // The number is 9 and not 7, so the batch begun for the first mapping did not carry over. The
  // cast is unchecked and relies on a CC source having been learned.
  EXPECT_EQ(static_cast<const CCValueSource&>(*second->source.get()).number.get(), 9);
}

TEST_F(LearnSourceTest, RemovingTheMappingEndsLearningAndRestoresRouting) {
  instance().toggleLearnSource(mapping);
  instance().mappingList().removeMapping(mapping);
  EXPECT_FALSE(isLearning());
  EXPECT_TRUE(passesThrough());
}

TEST_F(LearnSourceTest, LoadingAnotherListEndsLearningAndRestoresRouting) {
  instance().toggleLearnSource(mapping);
  picojson::value state;
  // The state has a single mapping with no settings of its own; the list it brings replaces the
  // one that holds the learning mapping.
  ASSERT_EQ(picojson::parse(state, R"({"mappings":[{}]})"), "");
  ASSERT_TRUE(instance().loadState(state));
  EXPECT_FALSE(isLearning());
  EXPECT_TRUE(passesThrough());
}

TEST_F(LearnSourceTest, TheFilterGivesTheSourceAndRoutingBack) {
  rx::Subject<bool> until;
  std::vector<int> numbers;
  int completions = 0;
  instance()
      .learnSources(until.observable())
      .subscribe(
          [&numbers](const std::shared_ptr<Source>& learned) {
            numbers.push_back(static_cast<const CCValueSource&>(*learned).number.get());
          },
          [&completions] { ++completions; });
  // The probe's CC 100 arrives while the filter is learning, yet the pair that follows gives the
  // source: the number below is 1, not 100.
  EXPECT_FALSE(passesThrough());
  play({cc(0, 1, 64), cc(0, 33, 0)});
  runMainLoop();
  EXPECT_EQ(numbers, std::vector<int>{1});
  // The stream completes by itself after one source; until has not fired yet. The second
  // subscription covers the other end, where until fires before anything was learned.
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(passesThrough());

  instance().learnSources(until.observable()).subscribe([](const std::shared_ptr<Source>&) {});
  until.onNext(true);
  EXPECT_TRUE(passesThrough());
}

TEST_F(LearnSourceTest, AnInstanceDestroyedWhileItsSourceIsOnTheWayAppliesNothing) {
  addInstance(ownTrack);  // keeps REAPER's side alive
  instance().toggleLearnSource(mapping);
  std::vector<Bytes> fader;
  for (int value = 0; value < 10; ++value) fader.push_back(cc(0, 7, value));
  play(fader);  // the source is now queued for the main thread
  const Source* before = &source();
  // Index 0 is the instance behind effect, so instance() must not be called from here on. The
  // mapping outlives it because the fixture shares its ownership.
  host.removeInstance(ownTrack, 0);

  runMainLoop();
  EXPECT_EQ(mapping->source.get().get(), before);
}

}  // namespace
