#include "tessaron/plugin/PluginMain.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <string>

#include "kestrum/FailureReporting.h"
#include "platform/iplug/RecursiveMutex.h"
#include "platform/reaper/reaper.h"
#include "tessaron/plugin/Tessaron.h"

namespace tessaron {

namespace {

// Made on first use and kept until the process ends, like the module's other statics.
RecursiveMutex& creationMutex() {
  static RecursiveMutex mutex;
  return mutex;
}

// A failed construction is told where a user may see it: the terminal, and REAPER's console when the instance got
// that far (REAPER's console function is loaded).
void reportCreationFailure(std::exception_ptr failure) noexcept {
  try {
    const std::string text = kestrum::describeFailure("Tessaron: the plug-in could not be created", failure);
    std::fputs(text.c_str(), stderr);
    if (ShowConsoleMsg) {
      ShowConsoleMsg(text.c_str());
    }
  } catch (...) {
    std::fputs("Tessaron: the plug-in could not be created\n", stderr);
  }
}

}  // namespace

AEffect* createPluginEffect(audioMasterCallback hostCallback) {
  try {
    std::lock_guard<RecursiveMutex> lock(creationMutex());
    auto plug = std::make_unique<Tessaron>(hostCallback);
    // Inside REAPER the one slot holds no state yet; the host still needs a program to show.
    plug->fillUncapturedPresets();
    AEffect& effect = plug->effect();
    effect.numPrograms = std::max(effect.numPrograms, 1);
    // From here on the host owns the instance: effClose deletes it.
    plug.release();
    return &effect;
  } catch (...) {
    reportCreationFailure(std::current_exception());
    return nullptr;
  }
}

}  // namespace tessaron
