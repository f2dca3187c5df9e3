#pragma once

namespace zorvantic {

// What the host check found when the plug-in started; only Ok lets an instance work with REAPER.
enum class StartupStatus : int {
  Ok = 1,                      // the host is REAPER and every REAPER function the system calls was obtained
  ApiMissing = 2,              // REAPER, functions missing, REAPER's bridging settings off
  BridgeExceptionAdded = 3,    // functions missing, bridging on, a bridge exception was written just now
  BridgeExceptionPresent = 4,  // functions missing, bridging on, both bridge files already hold the exception
  NotReaper = 5,               // the host is not REAPER
};

}  // namespace zorvantic
