/*
 * Follows a parameter change from the host's setParameter through the stored IParam to the plug-in
 * and back to the host as automation, then tests IParam alone. The test plug-in answers a change
 * of any parameter by setting parameter 0 to 300 and reporting it, so what the host reads back may
 * differ from what it set.
 */
#include "TestPlug.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The test plug-in snaps parameter 0 back to its ID on every change and reports that to the host.
TEST(ParameterTest, HostChangeReachesThePluginWhichReportsItsRevertBack) {
  HostedPlug hosted;
  hosted.effect.setParameter(&hosted.effect, 0, 0.75f);

  EXPECT_EQ(hosted.plug->paramChanges, std::vector<int>{0});
  ASSERT_EQ(hosted.host.automations.size(), 1u);
  EXPECT_EQ(hosted.host.automations[0].first, 0);
  // The host asked for 0.75, which is 75000 in the range 0 to 100000. The plug-in put 300 back,
  // and 300 / 100000 = 0.003 is what it reports.
  EXPECT_FLOAT_EQ(hosted.host.automations[0].second, 300.0f / 100000.0f);
  EXPECT_FLOAT_EQ(hosted.effect.getParameter(&hosted.effect, 0), 300.0f / 100000.0f);
}

TEST(ParameterTest, NonsenseFromTheHostIsIgnored) {
  HostedPlug hosted;
  // The configuration has one parameter, so 1 is just past the end and -1 just before the start.
  hosted.effect.setParameter(&hosted.effect, 1, 0.5f);
  hosted.effect.setParameter(&hosted.effect, -1, 0.5f);
  hosted.effect.setParameter(&hosted.effect, 0, std::numeric_limits<float>::quiet_NaN());
  EXPECT_TRUE(hosted.plug->paramChanges.empty());
  EXPECT_TRUE(hosted.host.automations.empty());
  EXPECT_EQ(hosted.effect.getParameter(&hosted.effect, 1), 0.0f);
}

TEST(ParameterTest, StoredValueIsSetBeforeThePluginHearsOfIt) {
  EffectConfig config = testConfig();
  config.paramCount = 2;
  HostedPlug hosted(config);
  hosted.plug->getParam(1)->initInt("Other", 5, 0, 10, "steps", "group");
  hosted.effect.setParameter(&hosted.effect, 1, 0.34f);
  // 0.34 of the range 0 to 10 is 3.4, which rounds to 3. The plug-in's revert touches only
  // parameter 0, so this value stays.
  EXPECT_EQ(hosted.plug->getParam(1)->intValue(), 3);
  EXPECT_EQ(hosted.plug->paramChanges, std::vector<int>{1});
  char text[kVstTextBufferSize] = {};
  dispatch(hosted.effect, effGetParamLabel, 1, 0, text);
  EXPECT_STREQ(text, "steps");
}

TEST(IParamTest, IntegerParameterClampsAndRounds) {
  IParam param;
  param.initInt("Instance ID", 0, 0, 100000);
  EXPECT_EQ(param.type(), IParam::Type::integer);
  EXPECT_EQ(param.value(), 0.0);

  struct Case {
    double set;
    int value;
  };
  for (const Case& c : {Case{256, 256}, Case{2.6, 3}, Case{-4, 0}, Case{1e9, 100000}}) {
    param.set(c.set);
    EXPECT_EQ(param.intValue(), c.value) << c.set;
    EXPECT_EQ(param.displayText(), std::to_string(c.value)) << c.set;
  }
  param.set(std::numeric_limits<double>::infinity());
  EXPECT_EQ(param.intValue(), 100000) << "non-finite values are ignored";

  // 0.003 of 100000 is 300. Normalized values outside 0 to 1 end at the nearer limit, as the next
  // two calls show.
  param.setNormalized(0.003);
  EXPECT_EQ(param.intValue(), 300);
  EXPECT_DOUBLE_EQ(param.normalized(), 0.003);
  param.setNormalized(1.5);
  EXPECT_EQ(param.intValue(), 100000);
  param.setNormalized(-0.5);
  EXPECT_EQ(param.intValue(), 0);
}

TEST(IParamTest, UninitialisedParameterIsTheFrameworkDefault) {
  IParam param;
  EXPECT_EQ(param.type(), IParam::Type::none);
  EXPECT_EQ(param.name(), "");
  EXPECT_EQ(param.displayText(), "");
  param.setNormalized(0.25);
  // Without an init call the value and its normalized form are the same number.
  EXPECT_DOUBLE_EQ(param.value(), 0.25);
  EXPECT_DOUBLE_EQ(param.normalized(), 0.25);
}

}  // namespace
