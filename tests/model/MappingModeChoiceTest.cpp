/*
 * Checks when a mapping picks a new mode by itself and which one it picks. The choice depends on
 * the character of the source and on the character and wishes of the target, and it is made again
 * when either of them is replaced or reconfigured. Two switches on the owner hold it back:
 * automatic detection being off, and a state being loaded. The tests build a mapping over a CC
 * source and a fake target, change one side, and then look at the mode's type and, where it
 * matters, at its identity and step sizes.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tessaron/model/AbsoluteMode.h"
#include "tessaron/model/CCValueSource.h"
#include "tessaron/model/Mapping.h"
#include "tessaron/model/ModeFactories.h"
#include "tessaron/model/RelativeMode.h"
#include "tests/model/MappingFixture.h"

namespace tessaron {
namespace {

class MappingModeChoiceTest : public MappingFixture {
 protected:
  // A mapping over a CC source of the character, with the mode, and a fake target; `ccSource` points into it.
  void createMapping(SourceCharacter character, ModeType modeType) {
    // The fixture's `source` pointer stays unset here; tests reach the source through `ccSource`,
    // which has the type whose character can be set.
    auto newSource = std::make_unique<CCValueSource>(owner, 0, 0, character);
    ccSource = newSource.get();
    auto newTarget = std::make_unique<FakeTarget>();
    target = newTarget.get();
    mapping = Mapping::create(owner.createTargetContext(), owner, std::move(newSource), createMode(modeType),
                              std::move(newTarget), true, true, "m");
  }

  ModeType modeType() const { return mapping->mode.get()->getType(); }

  // Owned by the mapping: it dangles once the mapping is dropped or its source is replaced, until
  // the next createMapping.
  CCValueSource* ccSource = nullptr;
};

TEST_F(MappingModeChoiceTest, aReplacedTargetGetsAModeThatFitsTheSourceCharacter) {
  struct Case {
    SourceCharacter source;
    ModeType before;
    TargetCharacter target;
    bool targetWantsIncrements;
    ModeType after;
  };
  // Knobs end up absolute and encoders relative whatever the target is. For a switch the target
  // decides: one that wants increments gives relative, otherwise a trigger gives absolute and a
  // switch gives toggle. With a discrete or continuous target a switch keeps the mode it had.
  const std::vector<Case> cases = {
      {SourceCharacter::KnobOrFader, ModeType::Relative, TargetCharacter::Continuous, false, ModeType::Absolute},
      {SourceCharacter::KnobOrFader, ModeType::Toggle, TargetCharacter::Switch, false, ModeType::Absolute},
      {SourceCharacter::Encoder1, ModeType::Absolute, TargetCharacter::Continuous, false, ModeType::Relative},
      {SourceCharacter::Encoder3, ModeType::Toggle, TargetCharacter::Switch, false, ModeType::Relative},
      {SourceCharacter::Switch, ModeType::Relative, TargetCharacter::Trigger, false, ModeType::Absolute},
      {SourceCharacter::Switch, ModeType::Relative, TargetCharacter::Switch, false, ModeType::Toggle},
      {SourceCharacter::Switch, ModeType::Absolute, TargetCharacter::Trigger, true, ModeType::Relative},
      {SourceCharacter::Switch, ModeType::Toggle, TargetCharacter::Switch, true, ModeType::Relative},
      // Fitting modes stay.
      {SourceCharacter::Switch, ModeType::Relative, TargetCharacter::Discrete, false, ModeType::Relative},
      {SourceCharacter::Switch, ModeType::Relative, TargetCharacter::Continuous, false, ModeType::Relative},
      {SourceCharacter::Switch, ModeType::Absolute, TargetCharacter::Discrete, false, ModeType::Absolute},
      {SourceCharacter::Switch, ModeType::Toggle, TargetCharacter::Continuous, false, ModeType::Toggle},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE("case " + std::to_string(i));
    createMapping(c.source, c.before);
    // The address is remembered because a new mode of the same type would pass the type check but
    // lose the user's settings.
    const Mode* before = mapping->mode.get().get();
    replaceTarget(std::make_unique<FakeTarget>(0, c.target, -1, c.targetWantsIncrements));
    EXPECT_EQ(modeType(), c.after);
    if (c.after == c.before) {
      EXPECT_EQ(mapping->mode.get().get(), before) << "a fitting mode is kept with its settings";
    }
    mapping.reset();
  }
}

TEST_F(MappingModeChoiceTest, reconfiguredSourcesAndTargetsChooseAgain) {
  createMapping(SourceCharacter::KnobOrFader, ModeType::Absolute);
  // Nothing is replaced here: setting a property on the live source is enough to trigger the
  // choice.
  ccSource->character.set(SourceCharacter::Encoder2);
  EXPECT_EQ(modeType(), ModeType::Relative) << "source setting";

  ccSource->character.set(SourceCharacter::Switch);
  target->character.set(TargetCharacter::Switch);
  EXPECT_EQ(modeType(), ModeType::Toggle) << "target setting";

  auto replacement = std::make_unique<CCValueSource>(owner, 0, 0, SourceCharacter::KnobOrFader);
  // The reference stays valid after the move, since the mapping takes over the pointer and the
  // object keeps its address. `ccSource`, in contrast, must not be used from here on.
  CCValueSource& replaced = *replacement;
  mapping->source.set(std::move(replacement));
  EXPECT_EQ(modeType(), ModeType::Absolute) << "source replaced";
  // Shows that the mapping now listens to the new source, not just to the one it was created with.
  replaced.character.set(SourceCharacter::Encoder1);
  EXPECT_EQ(modeType(), ModeType::Relative) << "setting of the replacing source";
}

TEST_F(MappingModeChoiceTest, theChosenModeIsFittedToTheTargetOnlyWhenAutoDetectionIsOn) {
  for (const bool autoDetect : {true, false}) {
    SCOPED_TRACE(autoDetect ? "auto on" : "auto off");
    owner.alwaysAutoDetectMode = autoDetect;
    createMapping(SourceCharacter::Encoder1, ModeType::Relative);
    // An encoder with a relative mode already fits, so replacing the target below keeps this
    // object and the reference remains usable.
    auto& relative = static_cast<RelativeMode&>(*mapping->mode.get());
    relative.maxStepSize.set(0.3);
    relative.minStepSize.set(0.2);

    replaceTarget(std::make_unique<FakeTarget>(0, TargetCharacter::Discrete, 0.1));
    // Each line covers both rounds: the step size must still have its old value exactly when
    // detection is off, and must have changed when it is on.
    EXPECT_EQ(relative.minStepSize.get() == 0.2, !autoDetect);
    EXPECT_EQ(relative.maxStepSize.get() == 0.3, !autoDetect);
    mapping.reset();
  }

  // Detection also governs the choice itself, not just the fitting of step sizes.
  owner.alwaysAutoDetectMode = false;
  createMapping(SourceCharacter::KnobOrFader, ModeType::Absolute);
  ccSource->character.set(SourceCharacter::Encoder1);
  EXPECT_EQ(modeType(), ModeType::Absolute) << "auto off: an encoder keeps the absolute mode";
}

TEST_F(MappingModeChoiceTest, duringAStateLoadReplacingSourceTargetAndModeNeverChoosesAMode) {
  owner.loadingState = true;
  createMapping(SourceCharacter::KnobOrFader, ModeType::Absolute);
  // Both this encoder and the target below, which wants increments, would normally force a
  // relative mode. A loaded state brings its own mode, which such a choice would overwrite.
  mapping->source.set(std::make_unique<CCValueSource>(owner, 0, 0, SourceCharacter::Encoder1));
  EXPECT_EQ(modeType(), ModeType::Absolute) << "source replaced";
  replaceTarget(std::make_unique<FakeTarget>(0, TargetCharacter::Switch, -1, true));
  EXPECT_EQ(modeType(), ModeType::Absolute) << "target replaced";
  // A toggle mode does not fit an encoder either, yet it must stay as it was set while the load
  // lasts.
  mapping->mode.set(createMode(ModeType::Toggle));
  EXPECT_EQ(modeType(), ModeType::Toggle) << "mode replaced";
  target->character.set(TargetCharacter::Continuous);
  EXPECT_EQ(modeType(), ModeType::Toggle) << "target reconfigured";

  owner.loadingState = false;
  // The source is still the encoder set during the load, so this change of the target turns the
  // toggle mode into a relative one.
  target->character.set(TargetCharacter::Discrete);
  EXPECT_EQ(modeType(), ModeType::Relative) << "after the load the next change chooses again";
}

}  // namespace
}  // namespace tessaron
