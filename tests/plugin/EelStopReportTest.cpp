// A transformation that asks for more work than a run may do is stopped for every value; the console hears of it
// once per text, not once per value.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tessaron/model/AbsoluteMode.h"
#include "tessaron/model/CCValueSource.h"
#include "tests/plugin/PluginInReaper.h"
#include "tests/support/model/FakeTarget.h"

namespace {

using tessaron::AbsoluteMode;
using tessaron::Mapping;

const char* const stopReport = "EEL transformation stopped: too much work\n";

class EelStopReportTest : public PluginInReaper {
 protected:
  void SetUp() override {
    PluginInReaper::SetUp();
    effect = addInstance(reaper.addTrack());
    reaper.runMainLoopCycle();
    mapping = plugin(effect).mappingList().addMapping();
    mapping->source.set(std::make_unique<tessaron::CCValueSource>(plugin(effect), 0, 7,
                                                                  tessaron::SourceCharacter::KnobOrFader, false));
    auto target = std::make_unique<tessaron::FakeTarget>();
    fakeTarget = target.get();
    mapping->target.set(std::move(target));
    mapping->mode.set(std::make_unique<AbsoluteMode>());
  }

  AbsoluteMode& mode() { return static_cast<AbsoluteMode&>(*mapping->mode.get()); }

  // Moves the fader through the FX input a few times, one main-loop tick each.
  void moveFader(int times) {
    for (int i = 0; i < times; ++i) {
      host.sendMidi(effect, {0xB0, 7, static_cast<unsigned char>(20 + i)});
      host.runAudioBlock();
      reaper.runMainLoopCycle();
    }
  }

  long reports() {
    const std::vector<std::string> console = reaper.consoleMessages();
    return std::count(console.begin(), console.end(), stopReport);
  }

  AEffect* effect = nullptr;
  std::shared_ptr<Mapping> mapping;
  tessaron::FakeTarget* fakeTarget = nullptr;
};

TEST_F(EelStopReportTest, AProgramThatLoopsForEverIsReportedOncePerText) {
  mode().eelControlTransformation.set("y = 0.5; while(1)");
  moveFader(3);
  EXPECT_EQ(reports(), 1);
  EXPECT_EQ(fakeTarget->getSetValues().size(), 3u) << "the stopped run still gives its value";

  mode().eelControlTransformation.set("y = 0.5; loop(1e9, y += 0)");
  moveFader(3);
  EXPECT_EQ(reports(), 2) << "a new text is reported anew";

  mode().eelControlTransformation.set("y = 1 - x");
  moveFader(3);
  EXPECT_EQ(reports(), 2);
}

}  // namespace
