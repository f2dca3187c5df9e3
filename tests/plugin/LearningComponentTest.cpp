// Source learning on its own, over a control input without a plug-in instance: what the control input brings while
// a source is learned becomes the source, delivered in the next main-loop cycle, and the control input goes back to
// the mappings.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/rx/rx.h"
#include "tessaron/model/AliveToken.h"
#include "tessaron/model/NoteVelocitySource.h"
#include "tessaron/plugin/Learning.h"
#include "tests/plugin/ControlInputFixture.h"

namespace tessaron {
namespace {

class LearningComponentTest : public ControlInputFixture {
 protected:
  void SetUp() override {
    ControlInputFixture::SetUp();
    if (HasFatalFailure()) return;
    learning = std::make_unique<Learning>(
        Learning::Instance{*mappings, owner, *input, runLoop.scheduler(), alive, destroyed.observable()});
    learning->start();
  }

  void TearDown() override {
    learning->stop();
    learning.reset();
    ControlInputFixture::TearDown();
  }

  rx::RunLoop runLoop;
  AliveToken alive;
  rx::Subject<bool> destroyed;
  std::unique_ptr<Learning> learning;
};

TEST_F(LearningComponentTest, APlayedNoteBecomesTheLearnedSourceAndTheControlInputGoesBackToTheMappings) {
  const auto [mapping, target] = addMapping(cc(0, 1));
  learning->toggleLearnSource(mapping);
  send(0x91, 60, 100);
  EXPECT_EQ(tick(), 0u);
  reaper.runMainLoopCycle();

  const auto* learned = dynamic_cast<const NoteVelocitySource*>(mapping->source.get().get());
  ASSERT_NE(learned, nullptr);
  EXPECT_EQ(learned->channel.get(), 1);
  EXPECT_FALSE(mappings->mappingBeingSourceLearned.get());
  send(0x91, 60, 100);
  EXPECT_EQ(tick(), 1u);
  EXPECT_EQ(target->getSetValueCalls().size(), 1u);
}

TEST_F(LearningComponentTest, TheLearnFilterGivesTheFirstSourceAndThenTheControlInputBack) {
  const auto [mapping, target] = addMapping(cc(0, 1));
  std::vector<std::shared_ptr<Source>> learned;
  rx::Subject<bool> until;
  learning->learnSources(until.observable()).subscribe([&](const std::shared_ptr<Source>& source) {
    learned.push_back(source);
  });
  send(0xB0, 1, 64);  // an (N)RPN or 14-bit CC would be learned at once; a 7-bit CC waits for its batch
  send(0x90, 61, 100);
  EXPECT_EQ(tick(), 0u);
  reaper.runMainLoopCycle();
  ASSERT_EQ(learned.size(), 1u);
  EXPECT_NE(dynamic_cast<const NoteVelocitySource*>(learned[0].get()), nullptr);

  send(0xB0, 1, 64);
  EXPECT_EQ(tick(), 1u);
  EXPECT_EQ(target->getSetValueCalls().size(), 1u);
}

}  // namespace
}  // namespace tessaron
