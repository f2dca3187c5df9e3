/*
 * Keeps one table of runnable commands from three sources (stock actions, scripts, accelerator
 * records) and dispatches a command through hooks before its own effect. Changes to a source end
 * in rebuildList, which lays out the flat list that the section record points to. A command run
 * goes to the command hooks, then into the log, then to the modal dialog and the action itself.
 * Post-command hooks are not called by run; its caller calls notifyRan when they should hear of
 * it.
 */
#include "sim/Actions.h"

#include <algorithm>
#include <cctype>

namespace sim {

Actions::Actions(std::vector<StockAction> stock) : stock_(std::move(stock)) {
  rebuildList();
}

int Actions::registerCommandName(const std::string& name) {
  // Ids run from 50000 to 65535, which leaves room for 15536 names.
  if (name.empty() || nextId_ > 0xFFFF) return 0;
  auto found = idsByName_.find(name);
  if (found != idsByName_.end()) return found->second;
  int id = nextId_++;
  idsByName_[name] = id;
  namesById_[id] = name;
  return id;
}

int Actions::addScript(const std::string& name, std::function<void()> script) {
  const int id = registerCommandName(name);
  if (id == 0) return 0;
  // A script added again under a known name gets the same id, so it replaces the earlier one
  // instead of being listed twice.
  scripts_[id] = StockAction{id, "Script: " + name, std::move(script), nullptr};
  rebuildList();
  return id;
}

bool Actions::addAccelerator(gaccel_register_t* accelerator) {
  if (!accelerator) return false;
  accelerators_.push_back(accelerator);
  rebuildList();
  return true;
}

bool Actions::removeAccelerator(gaccel_register_t* accelerator) {
  // Takes out one registration only: a record registered twice stays listed until its second
  // removal.
  auto found = std::find(accelerators_.begin(), accelerators_.end(), accelerator);
  if (found == accelerators_.end()) return false;
  accelerators_.erase(found);
  rebuildList();
  return true;
}

int Actions::acceleratorRegistrations(int command) const {
  return static_cast<int>(std::count_if(accelerators_.begin(), accelerators_.end(),
                                        [&](const gaccel_register_t* a) { return a->accel.cmd == command; }));
}

// The entries hold pointers into the names in stock_ and scripts_ and the descriptions of the
// accelerator records, and refilling may move list_, so the section's pointer and count are set
// again at the end. An accelerator whose command is already listed adds nothing, so the earlier
// text wins.
void Actions::rebuildList() {
  list_.clear();
  for (const StockAction& a : stock_) list_.push_back(KbdCmd{static_cast<DWORD>(a.command), a.name.c_str()});
  for (const auto& [id, script] : scripts_) list_.push_back(KbdCmd{static_cast<DWORD>(id), script.name.c_str()});
  for (const gaccel_register_t* a : accelerators_) {
    bool listed = std::any_of(list_.begin(), list_.end(), [&](const KbdCmd& c) { return c.cmd == a->accel.cmd; });
    if (!listed) list_.push_back(KbdCmd{a->accel.cmd, a->desc});
  }
  mainSection_.action_list = list_.data();
  mainSection_.action_list_cnt = static_cast<int>(list_.size());
}

const StockAction* Actions::stock(int command) const {
  for (const StockAction& a : stock_) {
    if (a.command == command) return &a;
  }
  const auto script = scripts_.find(command);
  return script == scripts_.end() ? nullptr : &script->second;
}

const char* Actions::description(int command) const {
  for (const KbdCmd& c : list_) {
    if (static_cast<int>(c.cmd) == command) return c.text ? c.text : "";
  }
  return "";
}

bool Actions::exists(int command) const {
  return stock(command) || namesById_.count(command) > 0;
}

int Actions::lookup(const std::string& name) const {
  if (name.size() > 1 && name[0] == '_') {
    auto found = idsByName_.find(name.substr(1));
    return found == idsByName_.end() ? 0 : found->second;
  }
  // Nine digits give at most 999999999, which fits an int, so stoi cannot overflow. A lone "_"
  // also ends here and gives 0.
  if (name.empty() || name.size() > 9 || !std::all_of(name.begin(), name.end(), ::isdigit)) return 0;
  int command = std::stoi(name);
  return exists(command) ? command : 0;
}

const char* Actions::reverseLookup(int command) const {
  auto found = namesById_.find(command);
  return found == namesById_.end() ? nullptr : found->second.c_str();
}

int Actions::toggleState(int command) {
  // Iterates over a copy, so a hook may register or remove hooks while it is being asked.
  const std::vector<ToggleActionProc> hooks = toggleHooks;
  for (ToggleActionProc hook : hooks) {
    int state = hook(command);
    if (state >= 0) return state;
  }
  const StockAction* action = stock(command);
  return action && action->toggleState ? action->toggleState() : -1;
}

bool Actions::run(ActionInvocation invocation) {
  const std::vector<HookCommandProc> hooks = commandHooks;
  invocation.handledByHook = false;
  for (HookCommandProc hook : hooks) {
    // A hook removed by an earlier one in this pass is skipped, and one added during it waits for
    // the next run.
    if (std::find(commandHooks.begin(), commandHooks.end(), hook) == commandHooks.end()) continue;
    if (hook(invocation.command, invocation.flag)) {
      invocation.handledByHook = true;
      break;
    }
  }
  // Logged even when nobody handles the command. A command run from inside a hook is therefore
  // logged before this one, and one run by the action itself after it.
  invocations_.push_back(invocation);
  if (invocation.handledByHook) return true;
  const StockAction* action = stock(invocation.command);
  if (!action) return false;
  // Copies: the action may change the lists it is in (a script that registers another, a dialog that makes the
  // action plain again).
  const std::function<void()> run = action->run;
  const auto dialog = modalDialogs_.find(invocation.command);
  if (dialog != modalDialogs_.end()) {
    const std::function<void()> runDialog = dialog->second;
    runDialog();
  }
  if (run) run();
  return true;
}

void Actions::setModalDialog(int command, std::function<void()> dialog) {
  if (dialog) {
    modalDialogs_[command] = std::move(dialog);
  } else {
    modalDialogs_.erase(command);
  }
}

void Actions::notifyRan(int command, int flag) {
  const std::vector<HookPostCommandProc> hooks = postCommandHooks;
  for (HookPostCommandProc hook : hooks) {
    // As in run, hooks removed during the pass are not called any more.
    if (std::find(postCommandHooks.begin(), postCommandHooks.end(), hook) != postCommandHooks.end()) {
      hook(command, flag);
    }
  }
}

}  // namespace sim
