#pragma once
// The simulated REAPER the fuzz targets read into: REAPER's function table loaded, the wrapper's singleton alive, one
// project whose tracks and FX the example state names ("Keys" with ReaControlMIDI, "Bass", "Effects"), and a window
// of ours for the clipboard. Made once per process on first use and never torn down: a fuzzer runs millions of
// inputs in one process, and ends it without unwinding. The calling thread (the fuzzer's) is REAPER's main thread.

#include "kestrum/Project.h"
#include "platform/win32/win32.h"
#include "sim/Driver.h"

namespace tessaron::fuzz {

class FuzzReaper {
 public:
  static FuzzReaper& instance();

  sim::Driver& driver() { return reaper_; }
  kestrum::Project project();
  HWND window() const { return window_; }

 private:
  FuzzReaper();

  sim::Driver reaper_;
  HWND window_ = nullptr;
};

}  // namespace tessaron::fuzz
