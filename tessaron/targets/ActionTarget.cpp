/*
 * Runs an action of REAPER's main section, chosen by command id, and reports when it has run.
 * Whatever needs the action asks getAction, which looks it up from commandId each time, so a new
 * id takes effect at once; with -1 there is no action and callers do nothing or return a neutral
 * result. JSON holds the action by its command name, which is turned back into an id on reading.
 */
#include "tessaron/targets/ActionTarget.h"

#include <utility>

#include "kestrum/Reaper.h"
#include "tessaron/model/JsonAccessors.h"
#include "tessaron/model/OwnChangeScope.h"
#include "tessaron/model/OwnGestureScope.h"

namespace tessaron {

using kestrum::Action;

namespace {

Action mainSectionAction(long commandId) {
  return kestrum::Reaper::instance().mainSection().actionByCommandId(static_cast<int>(commandId));
}

}  // namespace

ActionTarget::ActionTarget(kestrum::Project project)
    : commandId(-1), invocationType(ActionInvocationType::Trigger), project(std::move(project)) {
  // Makes both properties count for changed(); a setting added later has to be listed here too.
  announceChangesOf(commandId, invocationType);
}

boost::optional<Action> ActionTarget::getAction() const {
  if (commandId.get() == -1) {
    return boost::none;
  }
  return mainSectionAction(commandId.get());
}

void ActionTarget::setAction(const Action& action) { commandId.set(action.commandId()); }

std::string ActionTarget::getActionName() const {
  const boost::optional<Action> action = getAction();
  return action ? action->name() : "-";
}

std::string ActionTarget::getCommandIdText() const {
  return commandId.get() == -1 ? "-" : std::to_string(commandId.get());
}

std::unique_ptr<Target> ActionTarget::clone() const {
  auto copy = std::make_unique<ActionTarget>(project);
  copy->commandId.set(commandId.get());
  copy->invocationType.set(invocationType.get());
  return copy;
}

std::unique_ptr<kestrum::Parameter> ActionTarget::createParameter() const {
  const boost::optional<Action> action = getAction();
  return action ? std::make_unique<Action>(*action) : nullptr;
}

void ActionTarget::setValue(double value, bool relative) {
  setFailures.run("Setting " + getTargetTypeLabel(getType()), [this, value, relative] {
    const boost::optional<Action> action = getAction();
    if (!action) {
      return;
    }
    // A button's release (0) must not run a trigger action a second time.
    if (value > 0 || invocationType.get() != ActionInvocationType::Trigger) {
      // With Trigger, a button sending 1 and then 0 runs the action once; with Absolute it runs
      // twice, the second time with 0. A relative step of -1 gets through as well, because only
      // Trigger looks at the sign.
      action->invoke(value, relative, project);
    }
  });
}

picojson::object ActionTarget::toJson() const {
  picojson::object json = Target::toJson();
  if (const boost::optional<Action> action = getAction()) {
    // The name is stored because REAPER can give scripts and extension actions other numeric ids
    // on another installation.
    json["commandName"] = picojson::value(action->commandName());
  }
  json["invocationType"] = picojson::value(static_cast<double>(invocationType.get()));
  return json;
}

void ActionTarget::updateFromJson(const picojson::object& json, const kestrum::Project&) {
  // Reset on each read, so the flag speaks of the latest JSON only and stays false when that has
  // no "commandName".
  commandNameNotFound = false;
  if (const boost::optional<std::string> commandName = getOptionalJsonString(json, "commandName")) {
    const Action action = kestrum::Reaper::instance().actionByCommandName(*commandName);
    commandNameNotFound = !action.isAvailable();
    if (!commandNameNotFound) {
      commandId.set(action.commandId());
    }
  }
  if (const boost::optional<bool> invokeRelative = getOptionalJsonBool(json, "invokeRelative")) {
    // This key can tell only two of the three types apart; Trigger has to come from
    // "invocationType", read next.
    invocationType.set(*invokeRelative ? ActionInvocationType::Relative : ActionInvocationType::Absolute);
  }
  if (const boost::optional<double> type = getOptionalJsonNumber(json, "invocationType")) {
    // Any other number would run the action on every value, 0 included.
    invocationType.set(static_cast<ActionInvocationType>(jsonNumberToInt(*type, 0, 2, "invocationType")));
  }
}

rx::Observable<bool> ActionTarget::valueChanged() const {
  // The stream can outlive the target, so the token is asked before getAction reads a member. The
  // true sent on carries no value; it only says that the action ran.
  return kestrum::Reaper::instance()
      .actionInvoked()
      .filter([this, token = acquireAliveToken()](const Action& invoked) {
        if (!token.isAlive()) {
          return false;
        }
        const boost::optional<Action> action = getAction();
        return action && *action == invoked;
      })
      .map([](const Action&) { return true; });
}

rx::Observable<bool> ActionTarget::changed() const { return anySettingChanged(); }

std::string ActionTarget::getLabel() const { return "Action " + getCommandIdText() + "\n" + getActionName(); }

TargetCharacter ActionTarget::getCharacter() const {
  const boost::optional<Action> action = getAction();
  return action && action->character() == kestrum::ActionCharacter::Toggle ? TargetCharacter::Switch
                                                                            : TargetCharacter::Trigger;
}

double ActionTarget::getCurrentValue() const {
  try {
    // No action, an action that is off and a failing lookup all give 0.
    const boost::optional<Action> action = getAction();
    return action && action->isOn() ? 1 : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

void ActionTarget::open() {
  // What REAPER reports of running its action is the plug-in's own change (see TrackTarget::open).
  const OwnChangeScope ownChange;
  // Both scopes are named objects, so they last until the invoke below has returned.
  const OwnGestureScope ownGesture;
  // REAPER's "show action list".
  mainSectionAction(40605).invoke(boost::none);
}

bool ActionTarget::equals(const Target& other) const {
  // The base comparison must come first: the cast is valid only if the other target is an
  // ActionTarget too.
  return Target::equals(other) && static_cast<const ActionTarget&>(other).commandId.get() == commandId.get();
}

}  // namespace tessaron
