#pragma once

#include <exception>
#include <string>

#include "kestrum/FailureReporting.h"
#include "tessaron/model/OwnChangeScope.h"

namespace tessaron {

// A target's set runs inside REAPER's main-loop tick and inside stream handlers, where no exception may escape. When
// the track, send or FX went away between resolving it and setting it, the wrapper throws; the set then changes
// nothing, and the first such failure of a target goes to the console, so the user learns why a control did
// nothing without a message for every controller movement. The set is the plug-in's own change, whoever asked for
// it (OwnChangeScope); callers open a scope of their own around all they do with the target, so that a target
// replaced meanwhile outlives their use of it. Main thread.
class SetFailureReporter {
 public:
  template <class F>
  void run(const std::string& context, F set) noexcept {
    const OwnChangeScope ownChange;
    try {
      set();
    } catch (...) {
      if (!reported) {
        reported = true;
        kestrum::reportFailure(context, std::current_exception());
      }
    }
  }

 private:
  bool reported = false;
};

}  // namespace tessaron
