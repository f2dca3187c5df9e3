/*
 * Checks the behaviour that targets inherit from Target: step counts, rounding, percentage texts,
 * parsing, equality, JSON and the default streams. FakeTarget serves where a case needs a chosen
 * character, step size or increments flag, and BareTarget where the inherited answers themselves
 * are under test. One test destroys a BareTarget while its stream is still subscribed, to show
 * that the alive token keeps the filter away from the dead object. The last test ties the type
 * labels and the type count to the enumeration.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "tessaron/targets/Target.h"
#include "tessaron/targets/TargetType.h"
#include "tests/support/model/FakeTarget.h"

namespace tessaron {
namespace {

// Hides the C library's function of the same name, which <cmath> may declare in the global
// namespace. Moved out of this namespace, the constant would clash with it.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// A target that keeps every default of the interface, except that its value stream follows the guarded-reaction
// rule: it captures the target's address with an alive-token share and lets nothing through once the target is
// gone.
class BareTarget : public Target {
 public:
  // The subject is taken by value, yet the guarded stream test pushes through its own copy and
  // expects items to arrive. That works only because copies of a subject share their subscribers.
  explicit BareTarget(TargetType type = TargetType::MasterTempo, rx::Subject<bool> reports = {})
      : type(type), reports(reports) {}

  // The clone gets a copy of the same subject, so it reports through the same source as the
  // original.
  std::unique_ptr<Target> clone() const override { return std::make_unique<BareTarget>(type, reports); }
  std::unique_ptr<kestrum::Parameter> createParameter() const override { return nullptr; }
  TargetType getType() const override { return type; }
  void setValue(double, bool) override {}
  void updateFromJson(const picojson::object&, const kestrum::Project&) override {}
  rx::Observable<bool> changed() const override { return rx::empty<bool>(); }
  std::string getLabel() const override { return "Bare"; }
  TargetCharacter getCharacter() const override { return TargetCharacter::Continuous; }
  // Formatted as "25 %" by the default text test. Being non-negative, it also passes the guard's
  // second condition, so only the token decides whether a report gets through.
  double getCurrentValue() const override { return 0.25; }

  // The guarded form every concrete target uses for its streams.
  rx::Observable<bool> guardedReports() const {
    // The token is held by the lambda and so outlives the target, while the captured this may
    // dangle. The order of the conditions matters: the short circuit keeps getCurrentValue() from
    // being called on a destroyed target.
    return reports.observable().filter([this, token = acquireAliveToken()](bool) {
      return token.isAlive() && getCurrentValue() >= 0;
    });
  }

 private:
  TargetType type;
  rx::Subject<bool> reports;
};

TEST(TargetInterfaceTest, stepCountFollowsIncrementsOrTheUsableStepSize) {
  struct Case {
    const char* name;
    double stepSize;
    bool takesIncrements;
    int expected;
  };
  // A usable step gives its count as 1 / step: 0.1 gives 10 and 1/959 gives 959. The first case
  // has the same 0.1 step but expects 63, which shows that increments take precedence. 1e-300
  // would give about 1e300 steps, which no int can hold, so it counts as 0.
  const Case cases[] = {
      {"increments win over the step", 0.1, true, 63},
      {"tenths", 0.1, false, 10},
      {"tempo steps", 1.0 / 959, false, 959},
      {"no step", -1, false, 0},
      {"zero step has no count", 0, false, 0},
      {"infinite step has no count", inf, false, 0},
      {"NaN step has no count", nan, false, 0},
      {"step beyond the int range", 1e-300, false, 0},
  };
  for (const Case& c : cases) {
    const FakeTarget target(0, TargetCharacter::Continuous, c.stepSize, c.takesIncrements);
    EXPECT_EQ(target.getStepCount(), c.expected) << c.name;
  }
}

TEST(TargetInterfaceTest, roundingNeedsAStepAndANonDiscreteCharacter) {
  struct Case {
    TargetCharacter character;
    double stepSize;
    bool expected;
  };
  // The first case has a usable step, so only its discrete character can rule rounding out. The
  // second has a suitable character, so only the missing step can.
  const Case cases[] = {
      {TargetCharacter::Discrete, 0.1, false},
      {TargetCharacter::Continuous, -1, false},
      {TargetCharacter::Continuous, 0.1, true},
      {TargetCharacter::Switch, 1, true},
      // A NaN step counts as a step here; the mode itself refuses to divide by it.
      {TargetCharacter::Continuous, nan, true},
  };
  for (const Case& c : cases) {
    const FakeTarget target(0, c.character, c.stepSize);
    EXPECT_EQ(target.supportsRounding(), c.expected) << static_cast<int>(c.character) << " " << c.stepSize;
  }
}

TEST(TargetInterfaceTest, defaultValueTextsArePercentages) {
  const BareTarget target;
  EXPECT_EQ(target.formatValueWithoutUnit(0.5), "50");
  EXPECT_EQ(target.formatValueWithoutUnit(1), "100");
  // 0.3333 becomes 33.33 and is printed with eight decimals, whereas a whole percentage such as 50
  // is printed with none.
  EXPECT_EQ(target.formatValueWithoutUnit(0.3333), "33.33000000");
  EXPECT_EQ(target.formatValueWithoutUnit(0.123), "12.30000000");
  EXPECT_EQ(target.formatValue(0.5), "50 %");
  EXPECT_EQ(target.formatCurrentValue(), "25 %");
  EXPECT_FALSE(target.hasOwnValueFormat());
}

TEST(TargetInterfaceTest, parsingReadsTheLeadingNumberAsAPercentage) {
  const BareTarget target;
  EXPECT_DOUBLE_EQ(target.parseValue("50"), 0.5);
  // Leading blanks are skipped and reading stops at the first character that cannot belong to the
  // number, so 12.5 is left and divided by 100.
  EXPECT_DOUBLE_EQ(target.parseValue(" 12.5abc"), 0.125);
  EXPECT_THROW(target.parseValue("abc"), std::invalid_argument);
  EXPECT_THROW(target.parseValue(""), std::invalid_argument);
  // 1e999 is well formed but exceeds the largest double (about 1.8e308), hence a different
  // exception from the one for text without a number.
  EXPECT_THROW(target.parseValue("1e999"), std::out_of_range);
}

TEST(TargetInterfaceTest, baseEqualityComparesTypesOnly) {
  EXPECT_TRUE(BareTarget(TargetType::MasterTempo).equals(BareTarget(TargetType::MasterTempo)));
  EXPECT_FALSE(BareTarget(TargetType::MasterTempo).equals(BareTarget(TargetType::Action)));
}

TEST(TargetInterfaceTest, defaultsOfTheInterface) {
  BareTarget target;
  // A blocking count returns only once the stream completes, so these two lines also check that
  // the default streams end instead of staying open.
  EXPECT_EQ(target.valueChanged().blockingCount(), 0u);
  EXPECT_EQ(target.conditionsChanged().blockingCount(), 0u);
  // The type is written as a number and is the only member. A different number here would mean
  // that the written data has changed its meaning.
  EXPECT_EQ(picojson::value(target.toJson()).serialize(), R"({"type":10})");
  EXPECT_FALSE(target.wantsIncrements());
  EXPECT_EQ(target.getStepSize(), -1);
  EXPECT_TRUE(target.isAvailable());
  EXPECT_TRUE(target.conditionsAreMet());
  EXPECT_FALSE(target.hasTrack());
  EXPECT_FALSE(target.hasFx());
  EXPECT_EQ(target.getUnit(), "%");
  target.open();
}

TEST(TargetInterfaceTest, aGuardedStreamFallsSilentOnceItsTargetIsGone) {
  rx::Subject<bool> reports;
  auto target = std::make_unique<BareTarget>(TargetType::MasterTempo, reports);
  int items = 0;
  // The subscription lives on in the subject after the target is destroyed, so the second report
  // still reaches the filter.
  target->guardedReports().subscribe([&items](bool) { ++items; });
  reports.onNext(true);
  target.reset();
  reports.onNext(true);  // would read the destroyed target without the guard (the sanitizer build catches that)
  EXPECT_EQ(items, 1);
}

TEST(TargetInterfaceTest, typeLabelsAreTheEditorsList) {
  EXPECT_EQ(getTargetTypeLabel(TargetType::Action), "Action (limited feedback)");
  EXPECT_EQ(getTargetTypeLabel(TargetType::FxParameter), "Track FX parameter");
  EXPECT_EQ(getTargetTypeLabel(TargetType::TrackMute), "Track mute (no feedback from automation)");
  EXPECT_EQ(getTargetTypeLabel(TargetType::FxPreset), "Track FX preset (no feedback)");
  // Holds only while FxPreset has the highest number and the numbering has no gaps, so a type
  // added behind it must move this line along with the count.
  EXPECT_EQ(static_cast<int>(TargetType::FxPreset) + 1, targetTypeCount);
}

}  // namespace
}  // namespace tessaron
