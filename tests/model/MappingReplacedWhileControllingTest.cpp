// A mapping's control is on the stack while REAPER reports its target's change back, and whatever listens may then
// replace the mapping's target, mode or source (learning, the editor, a state). The replaced object lives until the
// control has returned, then goes.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "tessaron/model/AbsoluteMode.h"
#include "tessaron/model/CCValueSource.h"
#include "tessaron/model/Mapping.h"
#include "tessaron/model/ToggleMode.h"
#include "tests/model/MappingFixture.h"
#include "tests/support/model/ShortMessage.h"

namespace tessaron {
namespace {

// A target whose set lets REAPER's report of the change run before the set is done with itself.
class ReportingTarget : public FakeTarget {
 public:
  explicit ReportingTarget(std::function<void()> report) : report_(std::move(report)) {}
  void setValue(double value, bool relative) override {
    report_();
    FakeTarget::setValue(value, relative);  // the set goes on in its own object
  }

 private:
  std::function<void()> report_;
};

struct ReplacementCase {
  std::string name;
  std::function<void(Mapping&, Owner&)> replace;
  bool replacesTarget;
};

class MappingReplacedWhileControllingTest : public MappingFixture,
                                            public testing::WithParamInterface<ReplacementCase> {};

TEST_P(MappingReplacedWhileControllingTest, TheReplacedPartGoesAfterTheControlReturned) {
  std::optional<AliveToken> controlledTarget;
  bool targetLivedThroughTheReport = false;
  auto reporting = std::make_unique<ReportingTarget>([&] {
    GetParam().replace(*mapping, owner);
    targetLivedThroughTheReport = controlledTarget->isAlive();
  });
  controlledTarget.emplace(reporting->acquireAliveToken());
  mapping = Mapping::create(owner.createTargetContext(), owner, std::make_unique<CCValueSource>(owner, 0, 7),
                            std::make_unique<AbsoluteMode>(), std::move(reporting), true, true, "m");

  mapping->processSourceValue(shortMessage(0xB0, 7, 127));

  EXPECT_TRUE(targetLivedThroughTheReport);
  EXPECT_EQ(controlledTarget->isAlive(), !GetParam().replacesTarget) << "a replaced target goes once the control returned";
}

INSTANTIATE_TEST_SUITE_P(
    EachPart, MappingReplacedWhileControllingTest,
    testing::Values(
        ReplacementCase{"target", [](Mapping& m, Owner&) { m.target.set(std::make_unique<FakeTarget>()); }, true},
        ReplacementCase{"mode", [](Mapping& m, Owner&) { m.mode.set(std::make_unique<ToggleMode>()); }, false},
        ReplacementCase{"source",
                        [](Mapping& m, Owner& o) { m.source.set(std::make_unique<CCValueSource>(o, 0, 8)); }, false},
        ReplacementCase{"allThree",
                        [](Mapping& m, Owner& o) {
                          m.source.set(std::make_unique<CCValueSource>(o, 0, 8));
                          m.mode.set(std::make_unique<ToggleMode>());
                          m.target.set(std::make_unique<FakeTarget>());
                        },
                        true}),
    [](const testing::TestParamInfo<ReplacementCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tessaron
