#pragma once

#include <memory>
#include <string>

#include <boost/optional.hpp>

#include "kestrum/Action.h"
#include "kestrum/Project.h"
#include "tessaron/model/Property.h"
#include "tessaron/targets/ActionInvocationType.h"
#include "tessaron/targets/SetFailureReporter.h"
#include "tessaron/targets/Target.h"

namespace tessaron {

// Runs one action of REAPER's main section. With the invocation type Relative it is the one target that takes
// increments. Feedback is limited: it reports a change only when REAPER reports its action as run, and its value is
// the action's toggle state (0 for actions without one). Main thread.
class ActionTarget : public Target {
 public:
  explicit ActionTarget(kestrum::Project project);

  // The command id in REAPER's main section; -1 = no action chosen.
  Property<long> commandId;
  Property<ActionInvocationType> invocationType;

  // The action of the command id (not checked against REAPER), or none.
  boost::optional<kestrum::Action> getAction() const;
  void setAction(const kestrum::Action& action);
  // REAPER's description of the action, or "-".
  std::string getActionName() const;
  // The command id in decimal, or "-".
  std::string getCommandIdText() const;

  std::unique_ptr<Target> clone() const override;
  std::unique_ptr<kestrum::Parameter> createParameter() const override;
  TargetType getType() const override { return TargetType::Action; }
  // Trigger runs on a value above 0 only; Absolute and Relative run on every value.
  void setValue(double value, bool relative) override;
  bool wantsIncrements() const override { return invocationType.get() == ActionInvocationType::Relative; }
  // "type", "commandName" (with an action) and "invocationType".
  picojson::object toJson() const override;
  // "commandName" (an action REAPER does not know keeps the command id), "invokeRelative", then "invocationType",
  // which wins; an invocation type outside 0..2 fails with "invocationType out of range".
  void updateFromJson(const picojson::object& json, const kestrum::Project& project) override;
  // The "commandName" read named an action REAPER did not know then.
  bool readDependsOnContext() const override { return commandNameNotFound; }
  // REAPER's reports of this action having run.
  rx::Observable<bool> valueChanged() const override;
  rx::Observable<bool> changed() const override;
  std::string getLabel() const override;
  std::string formatCurrentValue() const override { return ""; }
  std::string formatValue(double) const override { return ""; }
  // Switch for a toggle action, else Trigger.
  TargetCharacter getCharacter() const override;
  // The action's toggle state as 1 or 0; never -1.
  double getCurrentValue() const override;
  // Shows REAPER's action list.
  void open() override;
  // Same command id; the invocation type is not compared.
  bool equals(const Target& other) const override;

 private:
  kestrum::Project project;
  SetFailureReporter setFailures;
  bool commandNameNotFound = false;
};

}  // namespace tessaron
