#pragma once

#include <memory>
#include <string>

#include <boost/optional.hpp>

#include "kestrum/ActionCharacter.h"
#include "kestrum/Parameter.h"
#include "kestrum/Project.h"
#include "kestrum/Section.h"

namespace kestrum {

// One REAPER action: a command of an action section, known either by section and command index or by the
// command name under which it was registered with REAPER. A name is resolved to its command index on the first
// operation that needs the index; an unknown name stays unresolved and is tried again next time.
// Operations that need the index throw std::logic_error "Action not loadable" for a name REAPER does not know.
// A value (copies resolve on their own). Main thread only (REAPER's action API).
class Action : public Parameter {
 public:
  explicit Action(std::string commandName);
  Action(Section section, int commandId, boost::optional<int> index = boost::none);

  ParameterType parameterType() const override { return ParameterType::Action; }
  std::unique_ptr<Parameter> clone() const override;
  bool equals(const Parameter& other) const override;

  int commandId() const;
  Section section() const;
  // The action's position in its section's list, found once and kept; -1 when the section does not list it.
  int index() const;
  // The name given, else REAPER's name of the command, else the command index in decimal. Never throws.
  std::string commandName() const;
  // The description REAPER shows for the action.
  std::string name() const;
  // Never throws.
  bool isAvailable() const;
  bool isOn() const;
  ActionCharacter character() const;

  // Runs the action as a main-section action. Relative: the value is a step count; absolute: a value 0 to 1.
  void invoke(double value, bool isRelative, const boost::optional<Project>& project) const;
  // Runs the action as a trigger (absolute 1.0).
  void invoke(const boost::optional<Project>& project) const;

  void loadIfNecessaryOrComplain() const;
  // Looks the command name up in REAPER; true when found (then the action is resolved).
  bool loadByCommandName() const;

  // Resolved actions are equal by section and command index (not by index in the section); otherwise actions made
  // from names are equal when the names are.
  friend bool operator==(const Action& a, const Action& b);
  friend bool operator!=(const Action& a, const Action& b) { return !(a == b); }

 private:
  struct Resolved {
    Section section;
    int commandId;
    boost::optional<int> index;
  };

  const Resolved& resolved() const;

  mutable boost::optional<Resolved> resolved_;
  boost::optional<std::string> commandName_;
};

}  // namespace kestrum
