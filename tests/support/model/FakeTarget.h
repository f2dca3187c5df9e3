#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/rx/rx.h"
#include "tessaron/model/Property.h"
#include "tessaron/targets/Target.h"

namespace tessaron {

// A target in memory for tests of modes and mappings: its character, step size and whether it takes increments are
// settings (changing one emits on `changed`), its current value is a plain field, and every `setValue` is recorded.
// An absolute set also becomes the current value, as a real target's would.
class FakeTarget : public Target {
 public:
  struct SetValueCall {
    double value;
    bool relative;
  };

  Property<TargetCharacter> character;
  Property<double> stepSize;
  Property<bool> takesIncrements;
  // What `getCurrentValue` answers; -1 stands for an unreachable object.
  double currentValue;

  explicit FakeTarget(double currentValue = 0, TargetCharacter character = TargetCharacter::Continuous,
                      double stepSize = -1, bool takesIncrements = false);

  const std::vector<SetValueCall>& getSetValueCalls() const { return setValueCalls; }
  // The values of all calls, in order.
  std::vector<double> getSetValues() const;
  void clearSetValueCalls() { setValueCalls.clear(); }
  // Lets `valueChanged` emit, as REAPER's report of a change would.
  void reportValueChange() const { valueChangedSubject.onNext(true); }

  std::unique_ptr<Target> clone() const override;
  std::unique_ptr<kestrum::Parameter> createParameter() const override { return nullptr; }
  TargetType getType() const override { return TargetType::FxParameter; }
  void setValue(double value, bool relative) override;
  bool wantsIncrements() const override { return takesIncrements.get(); }
  void updateFromJson(const picojson::object&, const kestrum::Project&) override {}
  rx::Observable<bool> valueChanged() const override { return valueChangedSubject.observable(); }
  rx::Observable<bool> changed() const override;
  std::string getLabel() const override { return "Fake target"; }
  TargetCharacter getCharacter() const override { return character.get(); }
  double getStepSize() const override { return stepSize.get(); }
  double getCurrentValue() const override { return currentValue; }

 private:
  std::vector<SetValueCall> setValueCalls;
  rx::Subject<bool> valueChangedSubject;
};

}  // namespace tessaron
