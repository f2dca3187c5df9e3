/*
 * Checks how plug-in instances get their IDs from a shared registry and how the host reads them
 * back: from the instance, through parameter 0, and as a named parameter. The registry is a
 * function-local static that outlives a single test. An expected ID of 0 therefore holds only if
 * the instances of earlier tests are closed, which the fixture's TearDown does.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/zorvantic/ReaperTestPlugs.h"

namespace {

class InstanceIdTest : public ReaperTestPlugs {
 protected:
  // Asks through the effect record, as a host does. The buffer starts zeroed, so an opcode that
  // writes nothing yields an empty text.
  static std::string parameterText(ReaperTestPlug* plug, std::int32_t opcode) {
    char text[kVstTextBufferSize] = {};
    AEffect& effect = plug->effect();
    effect.dispatcher(&effect, opcode, 0, 0, text, 0.0f);
    return text;
  }
};

TEST_F(InstanceIdTest, IdsAreOneMoreThanTheHighestLiveId) {
  ReaperTestPlug* first = create();
  ReaperTestPlug* second = create();
  ReaperTestPlug* third = create();
  EXPECT_EQ(first->instanceId(), 0);
  EXPECT_EQ(second->instanceId(), 1);
  EXPECT_EQ(third->instanceId(), 2);
  EXPECT_EQ(registry.maxInstanceId(), 2);

  // Closing ID 2 leaves 1 as the highest, so 2 is given out again. Closing ID 0 then leaves 1 and
  // 2, so the next is 3: a gap below the highest is not filled.
  destroy(third);
  EXPECT_EQ(create()->instanceId(), 2);
  destroy(first);
  EXPECT_EQ(create()->instanceId(), 3);
  EXPECT_EQ(registry.instances().size(), 3u);
}

TEST_F(InstanceIdTest, RegistryHoldsExactlyOneOnlyBetweenFirstAndSecondInstance) {
  EXPECT_FALSE(registry.holdsExactlyOne());
  ReaperTestPlug* first = create();
  EXPECT_TRUE(registry.holdsExactlyOne());
  ReaperTestPlug* second = create();
  EXPECT_FALSE(registry.holdsExactlyOne());
  destroy(first);
  EXPECT_TRUE(registry.holdsExactlyOne());
  destroy(second);
  EXPECT_FALSE(registry.holdsExactlyOne());
  // An empty registry reports -1, which makes the next ID 0.
  EXPECT_EQ(registry.maxInstanceId(), -1);
}

TEST_F(InstanceIdTest, ParameterZeroShowsTheIdAndSnapsBackToIt) {
  MediaTrack* track = reaper.addTrack();
  ReaperTestPlug* first = add(track);
  ReaperTestPlug* plug = add(track);
  AEffect& effect = plug->effect();
  EXPECT_EQ(parameterText(plug, effGetParamName), "Instance ID");
  EXPECT_EQ(parameterText(plug, effGetParamDisplay), "1");
  EXPECT_FLOAT_EQ(effect.getParameter(&effect, 0), 1.0f / 100000);
  // The registration itself was reported, once per instance.
  EXPECT_EQ(host.automations(&first->effect()), (std::vector<std::pair<int, float>>{{0, 0.0f}}));
  EXPECT_EQ(host.automations(&effect), (std::vector<std::pair<int, float>>{{0, 1.0f / 100000}}));

  // The parameter's value is ID / 100000, here 0.00001. Even 0.0, the value of the first
  // instance's ID, does not stick: each write is answered with one more automation that carries
  // the instance's own value.
  for (float value : {0.5f, 0.0f, 1.0f}) {
    const std::size_t reported = host.automations(&effect).size();
    effect.setParameter(&effect, 0, value);
    EXPECT_FLOAT_EQ(effect.getParameter(&effect, 0), 1.0f / 100000) << value;
    const std::vector<std::pair<int, float>> automations = host.automations(&effect);
    ASSERT_EQ(automations.size(), reported + 1) << value;
    EXPECT_EQ(automations.back().first, 0);
    EXPECT_FLOAT_EQ(automations.back().second, 1.0f / 100000);
    // REAPER's view of the FX parameter follows the report.
    EXPECT_FLOAT_EQ(TrackFX_GetParamNormalized(track, 1, 0), 1.0f / 100000) << value;
  }
}

TEST_F(InstanceIdTest, ParameterZeroIsLeftAloneOutsideReaper) {
  reaper.setHostProductString("Some Other Host");
  ReaperTestPlug* plug = create();
  AEffect& effect = plug->effect();
  EXPECT_EQ(parameterText(plug, effGetParamName), "");
  // Under another host the parameter keeps what is written, and nothing is reported back.
  effect.setParameter(&effect, 0, 0.5f);
  EXPECT_FLOAT_EQ(effect.getParameter(&effect, 0), 0.5f);
  EXPECT_TRUE(host.automations(&effect).empty());
}

struct NamedParamCase {
  const char* name;
  int bufferSize;
  std::intptr_t expectedAnswer;
  std::string expectedText;  // what the buffer holds afterwards ("#" = untouched)
};

TEST_F(InstanceIdTest, NamedParameterAnswersTheWholeIdAsText) {
  // 301 instances: the last has ID 300, whose low byte (44) must never be what it answers.
  for (int i = 0; i < 300; ++i) {
    create();
  }
  ReaperTestPlug* plug = create();
  ASSERT_EQ(plug->instanceId(), 300);

  // "300" takes four bytes with its terminating zero, so 4 is the smallest size that is answered.
  // The name has to match in full and in case.
  const std::vector<NamedParamCase> cases = {
      {"TessaronInstance", 12, kReaperNamedConfigParamAnswered, "300"},
      {"TessaronInstance", 4, kReaperNamedConfigParamAnswered, "300"},
      {"TessaronInstance", 3, 0, "#"},  // no room for the terminating zero: no cut text either
      {"TessaronInstance", 1, 0, "#"},
      {"TessaronInstance", 0, 0, "#"},
      {"tessaroninstance", 12, 0, "#"},
      {"TessaronInstanceX", 12, 0, "#"},
      {"", 12, 0, "#"},
  };
  for (const NamedParamCase& c : cases) {
    std::intptr_t answer = -1;
    const std::string text = askNamedParam(plug, c.name, c.bufferSize, answer);
    EXPECT_EQ(answer, c.expectedAnswer) << c.name << " " << c.bufferSize;
    // Only the expected length is compared. askNamedParam allocates one byte more than the size it
    // announces, so even size 0 leaves a '#' to check.
    EXPECT_EQ(text.substr(0, c.expectedText.size()), c.expectedText) << c.name << " " << c.bufferSize;
  }
}

}  // namespace
