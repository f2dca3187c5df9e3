/*
 * Runs and queries REAPER actions, turning a command name into a command index only when one is
 * needed. An object starts with either a name or a resolved section and command, so one of the two
 * is present from construction on. Operations that need the index go through resolved(), which
 * fills the mutable cache or throws; isAvailable does its own lookup and answers false instead.
 * Since const methods write the cache, even a query changes the object.
 */
#include "kestrum/Action.h"

#include <algorithm>
#include <cmath>
#include <regex>
#include <stdexcept>
#include <utility>

#include "kestrum/Reaper.h"

namespace kestrum {

namespace {

// REAPER knows registered command names with a leading "_"; digits alone name a built-in command by its index,
// except 32 characters, which is the length of REAPER's generated names.
std::string normalizedCommandName(const std::string& name) {
  static const std::regex nonDigit("[^0-9]");
  if (!name.empty() && name.front() == '_') {
    return name;
  }
  // "MY_CMD" becomes "_MY_CMD" and "40044" stays as it is, but 32 digits get the underscore. An
  // empty name passes through unchanged.
  if (name.size() == 32 || std::regex_search(name, nonDigit)) {
    return "_" + name;
  }
  return name;
}

// REAPER's relative mode takes 64 + the step count, within 0 to 127. The count is limited while still a double:
// converting a huge or undefined value to int first would be undefined behaviour.
int relativeValueOf(double steps) {
  if (std::isnan(steps)) {
    return 64;
  }
  // 3.7 steps are cut to 3 and give 67; -100 is limited to -64 and gives 0; 200 is limited to 63
  // and gives 127.
  return static_cast<int>(std::trunc(std::clamp(steps, -64.0, 63.0))) + 64;
}

}  // namespace

Action::Action(std::string commandName) : commandName_(std::move(commandName)) {}

Action::Action(Section section, int commandId, boost::optional<int> index)
    : resolved_(Resolved{section, commandId, index}) {}

std::unique_ptr<Parameter> Action::clone() const { return std::make_unique<Action>(*this); }

// Throws std::bad_cast when the other parameter is not an Action, so compare the parameter types
// first.
bool Action::equals(const Parameter& other) const { return *this == dynamic_cast<const Action&>(other); }

int Action::commandId() const { return resolved().commandId; }

Section Action::section() const { return resolved().section; }

int Action::index() const {
  const Resolved& action = resolved();
  if (!action.index) {
    const Section& section = action.section;
    for (int i = 0; i < section.actionCount(); ++i) {
      if (static_cast<int>(section.sectionInfo()->action_list[i].cmd) == action.commandId) {
        // `action` refers to the object inside resolved_, so the return below sees this value. A
        // failed search stores nothing and is repeated on the next call.
        resolved_->index = i;
        break;
      }
    }
  }
  return action.index.value_or(-1);
}

std::string Action::commandName() const {
  if (commandName_) {
    return *commandName_;
  }
  // Without a name the object was built from a section and command, so resolved_ is set here.
  const char* reaperName = ReverseNamedCommandLookup(resolved_->commandId);
  if (reaperName != nullptr) {
    return reaperName;
  }
  return std::to_string(resolved_->commandId);
}

std::string Action::name() const {
  const Resolved& action = resolved();
  const char* text = kbd_getTextFromCmd(action.commandId, action.section.sectionInfo());
  return text != nullptr ? text : "";
}

bool Action::isAvailable() const {
  // A successful lookup also resolves the action, so later calls take the path below and test for
  // a description.
  if (!resolved_) {
    return loadByCommandName();
  }
  const char* text = kbd_getTextFromCmd(resolved_->commandId, resolved_->section.sectionInfo());
  return text != nullptr && text[0] != 0;
}

bool Action::isOn() const {
  const Resolved& action = resolved();
  return GetToggleCommandState2(action.section.sectionInfo(), action.commandId) == 1;
}

ActionCharacter Action::character() const {
  const Resolved& action = resolved();
  // REAPER answers -1 for an action without an on/off state, and 0 or 1 for a toggle.
  return GetToggleCommandState2(action.section.sectionInfo(), action.commandId) != -1 ? ActionCharacter::Toggle
                                                                                     : ActionCharacter::Trigger;
}

void Action::invoke(double value, bool isRelative, const boost::optional<Project>& project) const {
  const int command = commandId();
  ReaProject* reaProject = project ? project->reaProject() : nullptr;
  if (isRelative) {
    KBD_OnMainActionEx(command, relativeValueOf(value), 0, 2, GetMainHwnd(), reaProject);
  } else {
    // 0.5 gives 64 and 1.0 gives 127. Unlike the relative step count, the value is not limited
    // here, so the caller must keep it within 0 to 1.
    KBD_OnMainActionEx(command, static_cast<int>(std::round(value * 127)), -1, 0, GetMainHwnd(), reaProject);
  }
}

void Action::invoke(const boost::optional<Project>& project) const { invoke(1.0, false, project); }

void Action::loadIfNecessaryOrComplain() const {
  if (!resolved_ && !loadByCommandName()) {
    throw std::logic_error("Action not loadable");
  }
}

bool Action::loadByCommandName() const {
  const int commandId = NamedCommandLookup(normalizedCommandName(*commandName_).c_str());
  if (commandId == 0) {
    return false;
  }
  // Replaces an earlier resolution together with its kept list index. A name is resolved in the
  // main section only.
  resolved_ = Resolved{Reaper::instance().mainSection(), commandId, boost::none};
  return true;
}

const Action::Resolved& Action::resolved() const {
  loadIfNecessaryOrComplain();
  return *resolved_;
}

// The answer can change as actions resolve: "X" and "_X" differ as names but are equal once both
// have resolved to the same command. An action built from an index differs from a named one until
// the name is resolved.
bool operator==(const Action& a, const Action& b) {
  if (a.resolved_ && b.resolved_) {
    return a.resolved_->section == b.resolved_->section && a.resolved_->commandId == b.resolved_->commandId;
  }
  if (a.commandName_ && b.commandName_) {
    return *a.commandName_ == *b.commandName_;
  }
  return false;
}

}  // namespace kestrum
