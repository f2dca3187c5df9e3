#pragma once

#include <memory>

namespace kestrum {

class HelperControlSurface;
class Reaper;

// What ends the wrapper's singletons, which decides what their end may do (see SingletonHolder).
enum class SingletonEnd {
  // destroyInstance (the plug-in's last instance closing), on REAPER's main thread: the surface waits, within a
  // bound, for other threads inside its entries; one left allocated past the bound is told on REAPER's console too.
  destroyed,
  // The module ends with an instance still open: the process exits, or the host unloads the module (a module's
  // statics end alike in both cases on Linux). The same steps, on the thread that ends the module; what is told goes
  // to the standard error stream only, as no later main-loop tick shows text on REAPER's console. (A module stays
  // loaded while a thread still has thread-local objects of it to end, on Linux and Windows alike: unloaded on
  // REAPER's main thread, which runs the wrapper's callbacks, it ends with the process.)
  moduleEnded,
  // Windows unloads the DLL (FreeLibrary) with an instance still open. Windows tells the DLL under its loader lock,
  // where waiting for another thread can wait for ever (that thread may be waiting for the lock): the surface is
  // freed only if no other thread is inside one of its entries at that moment, else left allocated and told.
  unloadedUnderLoaderLock,
  // Windows ends the process with an instance still open: when the DLL is told, every other thread is gone (one
  // that was inside an entry never leaves it) and the program's own statics have ended, so REAPER's functions may
  // reach objects that are gone. Nothing is called, waited for or freed: the memory goes with the process.
  processTerminating,
};

// The one owner of the wrapper's two process-wide singletons, the Reaper object and the HelperControlSurface, and the
// one order in which they end, whatever ends them (SingletonEnd): first the surface (unregistered from REAPER, so that
// REAPER makes no further call, then freed once no other thread is inside one of its entries), then the Reaper object
// (its hooks and the commands REAPER still lists taken back from REAPER, then freed). The surface uses the Reaper
// object (making one asks it for the current project); the Reaper object never uses the surface.
//
// The holder is two plain pointers, which no static destruction touches: only end() and endSurface() end the
// singletons, and nothing ends one twice. The end with the module is armed when the first Reaper object is whole: a
// static made then ends the singletons that still live when the module's statics end (at process exit, or when the
// host unloads the module). Statics end in the reverse order of their making, so that one ends them before every
// static that making the Reaper object made (the stream-error handler that the Reaper object's end restores).
//
// Made and ended on REAPER's main thread, except the end with the module, on the thread that ends the module. The
// audio thread never reads the holder: REAPER's audio hook reaches its Reaper object through its registration.
class SingletonHolder {
 public:
  // The live singletons, or null. Any thread while they live (after that, the main thread).
  static Reaper* reaper();
  static HelperControlSurface* surface();

  // Takes a whole new singleton, when there is none of its kind; the surface comes registered with REAPER, and after
  // the Reaper object. Main thread.
  static Reaper& hold(std::unique_ptr<Reaper> made);
  static HelperControlSurface& hold(std::unique_ptr<HelperControlSurface> made);

  // Ends the surface, if there is one; a later HelperControlSurface::instance() makes a new one.
  static void endSurface(SingletonEnd how) noexcept;
  // Ends the surface, then the Reaper object; nothing when there are none. The holder is empty afterwards.
  static void end(SingletonEnd how) noexcept;
};

}  // namespace kestrum
