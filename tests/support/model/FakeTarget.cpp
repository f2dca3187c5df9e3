/*
 * A test target that writes down the values it is set to and announces changes of its settings;
 * clones take over settings and current value, but not the recorded calls.
 */
#include "tests/support/model/FakeTarget.h"

namespace tessaron {

FakeTarget::FakeTarget(double currentValue, TargetCharacter character, double stepSize, bool takesIncrements)
    : character(character), stepSize(stepSize), takesIncrements(takesIncrements), currentValue(currentValue) {
  announceChangesOf(this->character, this->stepSize, this->takesIncrements);
}

std::vector<double> FakeTarget::getSetValues() const {
  std::vector<double> values;
  for (const SetValueCall& call : setValueCalls) {
    values.push_back(call.value);
  }
  return values;
}

std::unique_ptr<Target> FakeTarget::clone() const {
  return std::make_unique<FakeTarget>(currentValue, character.get(), stepSize.get(), takesIncrements.get());
}

void FakeTarget::setValue(double value, bool relative) {
  setValueCalls.push_back({value, relative});
  // A relative value is an increment and not a position, so it is recorded without touching the
  // current value.
  if (!relative) {
    currentValue = value;
  }
}

rx::Observable<bool> FakeTarget::changed() const { return anySettingChanged(); }

}  // namespace tessaron
