// Actions, sections, command ids and running actions.
#include "sim/Api.h"
#include "sim/ApiSupport.h"

namespace sim {

KbdSectionInfo* SectionFromUniqueID(int uniqueID) {
  Host& host = apiCall("SectionFromUniqueID", uniqueID);
  // Only the main section exists here, under the id 0.
  return uniqueID == 0 ? host.actions().mainSection() : nullptr;
}

int NamedCommandLookup(const char* command_name) {
  Host& host = apiCall("NamedCommandLookup", command_name);
  return command_name ? host.actions().lookup(command_name) : 0;
}

const char* ReverseNamedCommandLookup(int command_id) {
  return apiCall("ReverseNamedCommandLookup", command_id).actions().reverseLookup(command_id);
}

const char* kbd_getTextFromCmd(int cmd, KbdSectionInfo* section) {
  Host& host = apiCall("kbd_getTextFromCmd", cmd, section);
  // A null section means the main one; any other section has no texts.
  if (section && section != host.actions().mainSection()) return "";
  return host.actions().description(cmd);
}

int GetToggleCommandState2(KbdSectionInfo* section, int command_id) {
  Host& host = apiCall("GetToggleCommandState2", section, command_id);
  // A foreign section answers -1, the same as a command without a toggle state, and no toggle hook
  // is asked.
  if (section && section != host.actions().mainSection()) return -1;
  return host.actions().toggleState(command_id);
}

int KBD_OnMainActionEx(int cmd, int val, int valhw, int relmode, HWND hwnd, ReaProject* proj) {
  // The trailing 0 and false fill flag and handledByHook; run sets the latter itself before it
  // logs the invocation. The answer is 1 when a hook or an action took the command.
  Host& host = apiCall("KBD_OnMainActionEx", cmd, val, valhw, relmode, hwnd, proj);
  // Unlike Main_OnCommandEx, this way of running an action tells no post-command hook.
  return host.actions().run(ActionInvocation{"KBD_OnMainActionEx", cmd, val, valhw, relmode, hwnd, proj, 0, false})
             ? 1
             : 0;
}

void Main_OnCommandEx(int command, int flag, ReaProject* proj) {
  Host& host = apiCall("Main_OnCommandEx", command, flag, proj);
  // The result of run is not looked at: notifyRan follows whether a hook, an action or nobody took
  // the command, and comes after the action's effect, including its modal dialog.
  host.actions().run(ActionInvocation{"Main_OnCommandEx", command, 0, 0, 0, nullptr, proj, flag, false});
  host.actions().notifyRan(command, flag);
}

}  // namespace sim
