// A process that ends with the plug-in module loaded, as a host may end one. The program loads the module from its
// file into the simulated REAPER, opens an instance on a track, runs it (main-loop cycles, an audio block), and then
// ends as its first argument says:
//   exit    it exits with the instance open;
//   unload  it unloads the module with the instance open (and forgets the instance: its code is gone), then exits;
//   close   it closes the instance, then exits.
// Each must end with status 0 and without a report of a sanitizer or of the allocator (ctest looks for those too).
// Once the module has ended, REAPER holds nothing of it: no control surface, hook, audio hook, project configuration
// or action, and nothing was taken back twice. That is checked right after an unload or a close, and at exit by a
// handler registered before the module was loaded, which the C library runs after the module's statics have ended.
// Not so on Windows, which tells a DLL of the process's end only after the program's exit handlers (and the DLL then
// leaves everything as it is): there an exit is judged by its status.
//
// A module stays loaded while a thread still has thread-local objects of it to end (both C libraries hold it for
// that), and its end then comes with the process's. So for the unload REAPER's main thread is a thread of the
// program's own, which has ended when the program's main thread unloads the module: the unload takes the module out
// at once (a Windows DLL is told so under the loader lock).
//
// Usage: tests_e2e_ProcessEnd <exit|unload|close> <module>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/reaper/reaper.h"
#include "sim/Driver.h"
#include "sim/FunctionTable.h"
#include "sim/PluginModule.h"
#include "sim/VstHost.h"

#ifdef _WIN32
#include "platform/win32/win32.h"
#else
#include <dlfcn.h>
#endif

namespace {

// Never destroyed: REAPER outlives the modules it loaded, and its own end is no part of this test.
sim::Driver* reaper = nullptr;

// What REAPER holds of the module, by kind.
struct Holdings {
  int surfaces;
  int commandHooks;
  int audioHooks;
  int projectConfigs;
  int learnActions;
};

Holdings holdings() {
  const int learnAction = NamedCommandLookup("_tessaronLearnSourceForLastTouchedTarget");
  return {reaper->surfaceCount(), reaper->registeredHookCount(), reaper->audioHookCount(),
          reaper->projectConfigCount(), learnAction ? reaper->acceleratorRegistrations(learnAction) : 0};
}

std::string describe(const Holdings& held) {
  return std::to_string(held.surfaces) + " control surface(s), " + std::to_string(held.commandHooks) +
         " command hook(s), " + std::to_string(held.audioHooks) + " audio hook(s), " +
         std::to_string(held.projectConfigs) + " project configuration(s), " + std::to_string(held.learnActions) +
         " learn action(s)";
}

// Whether REAPER holds nothing of the module and was never asked to take back what it did not hold; tells otherwise.
bool holdsNothing(const char* when) {
  const Holdings held = holdings();
  bool nothing = held.surfaces == 0 && held.commandHooks == 0 && held.audioHooks == 0 && held.projectConfigs == 0 &&
                 held.learnActions == 0;
  if (!nothing) {
    std::fprintf(stderr, "%s REAPER still holds %s of the module.\n", when, describe(held).c_str());
  }
  for (const sim::Misuse& misuse : reaper->misuses()) {
    std::fprintf(stderr, "%s REAPER was misused: %s: %s\n", when, misuse.function.c_str(), misuse.problem.c_str());
    nothing = false;
  }
  return nothing;
}

#ifndef _WIN32
void checkAtExit() {
  if (!holdsNothing("At exit,")) {
    std::fflush(stderr);
    std::_Exit(1);
  }
}
#endif

bool moduleIsLoaded(const std::string& path, const std::string& fileName) {
#ifdef _WIN32
  (void)path;
  return GetModuleHandleA(fileName.c_str()) != nullptr;
#else
  (void)fileName;
  void* still = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (still) {
    dlclose(still);
  }
  return still != nullptr;
#endif
}

// The host's part before the end: the module loaded, an instance opened on a track and run.
struct Hosting {
  sim::PluginModule* module = nullptr;
  // Never destroyed: its end closes the instances still open, and the test decides what becomes of this one.
  sim::VstHost* host = nullptr;
  MediaTrack* track = nullptr;
  int fx = -1;
  // Empty when all went well.
  std::string failure;
};

void openAndRun(const std::string& modulePath, Hosting& hosting) {
  hosting.module = new sim::PluginModule(modulePath);
  hosting.host = new sim::VstHost(hosting.module->entry(), hosting.module->fileName());
  hosting.track = reaper->addTrack("Keys");
  hosting.fx = hosting.host->addInstance(hosting.track);
  if (hosting.fx < 0) {
    hosting.failure = "The module gave no instance.";
    return;
  }
  reaper->runMainLoopCycles(5);
  reaper->runAudioBlock();
  const Holdings open = holdings();
  if (open.surfaces != 1 || open.commandHooks != 3 || open.audioHooks != 1 || open.projectConfigs != 1 ||
      open.learnActions != 1) {
    hosting.failure = "With an instance open REAPER holds " + describe(open) + ", not one of each.";
  }
}

int fail(const std::string& why) {
  std::fprintf(stderr, "%s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string ending = argc == 3 ? argv[1] : "";
  if (ending != "exit" && ending != "unload" && ending != "close") {
    std::fprintf(stderr, "Usage: %s <exit|unload|close> <module>\n", argv[0]);
    return 2;
  }
  const std::string modulePath = argv[2];
  reaper = new sim::Driver();
  reaper->reset();
  if (loadReaperFunctions(&sim::getFunction) != 0) {
    return fail("The simulated REAPER lacks functions of the table.");
  }
#ifndef _WIN32
  std::atexit(&checkAtExit);
#endif

  Hosting hosting;
  if (ending == "unload") {
    std::thread reapersMainThread([&modulePath, &hosting] { openAndRun(modulePath, hosting); });
    reapersMainThread.join();
  } else {
    openAndRun(modulePath, hosting);
  }
  if (!hosting.failure.empty()) {
    return fail(hosting.failure);
  }

  int status = 0;
  if (ending == "close") {
    hosting.host->removeInstance(hosting.track, hosting.fx);
    status = holdsNothing("After the close,") ? 0 : 1;
  } else if (ending == "unload") {
    const std::string fileName = hosting.module->fileName();
    delete hosting.module;
    if (moduleIsLoaded(modulePath, fileName)) {
      return fail("The module is still loaded after its unload.");
    }
    status = holdsNothing("After the unload,") ? 0 : 1;
  }
  // Without unwinding, as a host that exits: nothing of this function's ends first.
  std::exit(status);
}
