#pragma once
// REAPER's main action section: the stock actions, the named commands ("command_id"), the actions registered with
// "gaccel", the command, toggle and post-command hooks, and the log of every action run.

#include "platform/reaper/Registrations.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace sim {

// A stock action: its effect and, for toggles, its state (-1 = no toggle state).
struct StockAction {
  int command;
  std::string name;
  std::function<void()> run;
  std::function<int()> toggleState;
};

// One action run, as the simulated REAPER received it.
struct ActionInvocation {
  std::string via;  // "KBD_OnMainActionEx", "Main_OnCommandEx" or "user"
  int command;
  int val;
  int valhw;
  int relmode;
  HWND hwnd;
  ReaProject* project;
  int flag;
  bool handledByHook;
};

class Actions {
 public:
  // Main thread, like everything here.
  explicit Actions(std::vector<StockAction> stock);

  KbdSectionInfo* mainSection() { return &mainSection_; }

  // "command_id": a stable id per name (the same name gives the same id again); 0 for an empty name.
  int registerCommandName(const std::string& name);
  // A user's script loaded into the action list: a named command (as "command_id" gives it) that runs the script,
  // listed under its name. Gives its command id; 0 for an empty name.
  int addScript(const std::string& name, std::function<void()> script);
  // "gaccel"/"-gaccel" by record pointer; a record may be registered twice and is then listed once.
  bool addAccelerator(gaccel_register_t* accelerator);
  bool removeAccelerator(gaccel_register_t* accelerator);
  int acceleratorRegistrations(int command) const;

  // "" for unknown commands and for named commands without a "gaccel" registration.
  const char* description(int command) const;
  bool exists(int command) const;
  // "_name" of a registered name, or the decimal id of an existing command; 0 otherwise.
  int lookup(const std::string& name) const;
  // The registered name (without "_"), or null for stock actions and unknown ids.
  const char* reverseLookup(int command) const;

  std::vector<HookCommandProc> commandHooks;
  std::vector<ToggleActionProc> toggleHooks;
  std::vector<HookPostCommandProc> postCommandHooks;
  template <class Hook>
  static bool addHook(std::vector<Hook>& hooks, void* hook);
  template <class Hook>
  static bool removeHook(std::vector<Hook>& hooks, void* hook);

  // Asks the toggle hooks, then the stock action; -1 when nobody has a state.
  int toggleState(int command);
  // From now on the action (stock or script) opens a modal dialog: `dialog` runs inside each run of it, before the
  // action's own effect, as a script asking for input or a message box keeps REAPER's main thread in the dialog's
  // message loop until it closes. An empty function makes the action plain again.
  void setModalDialog(int command, std::function<void()> dialog);
  // Asks the command hooks (the first answering true handled it), else runs the action's modal dialog, if it has
  // one, then the stock action. Returns true when somebody handled the command.
  bool run(ActionInvocation invocation);
  // Calls every post-command hook once.
  void notifyRan(int command, int flag);

  const std::vector<ActionInvocation>& invocations() const { return invocations_; }

 private:
  void rebuildList();
  const StockAction* stock(int command) const;

  std::vector<StockAction> stock_;
  // Scripts by command id, with their names for the list.
  std::map<int, StockAction> scripts_;
  std::map<int, std::function<void()>> modalDialogs_;
  std::map<std::string, int> idsByName_;
  std::map<int, std::string> namesById_;
  int nextId_ = 50000;  // named commands: above the stock ids, within 16 bits as "gaccel" needs
  std::vector<gaccel_register_t*> accelerators_;  // every registration, in order
  std::vector<KbdCmd> list_;
  KbdSectionInfo mainSection_{0, "Main", nullptr, 0};
  std::vector<ActionInvocation> invocations_;
};

template <class Hook>
bool Actions::addHook(std::vector<Hook>& hooks, void* hook) {
  if (!hook) return false;
  hooks.push_back(reinterpret_cast<Hook>(hook));
  return true;
}

template <class Hook>
bool Actions::removeHook(std::vector<Hook>& hooks, void* hook) {
  for (auto it = hooks.begin(); it != hooks.end(); ++it) {
    if (reinterpret_cast<void*>(*it) == hook) {
      hooks.erase(it);
      return true;
    }
  }
  return false;
}

}  // namespace sim
