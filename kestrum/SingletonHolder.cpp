#include "kestrum/SingletonHolder.h"

#include <utility>

#include "kestrum/HelperControlSurface.h"
#include "kestrum/Reaper.h"

namespace kestrum {

namespace {

Reaper* heldReaper = nullptr;
HelperControlSurface* heldSurface = nullptr;

// Ends the singletons that still live when the module's statics end.
struct EndWithModule {
  ~EndWithModule() { SingletonHolder::end(SingletonEnd::moduleEnded); }
};

// Made once, when the first Reaper object is whole (see SingletonHolder).
void armEndWithModule() { static EndWithModule armed; }

}  // namespace

Reaper* SingletonHolder::reaper() { return heldReaper; }

HelperControlSurface* SingletonHolder::surface() { return heldSurface; }

Reaper& SingletonHolder::hold(std::unique_ptr<Reaper> made) {
  heldReaper = made.release();
  armEndWithModule();
  return *heldReaper;
}

HelperControlSurface& SingletonHolder::hold(std::unique_ptr<HelperControlSurface> made) {
  heldSurface = made.release();
  return *heldSurface;
}

void SingletonHolder::endSurface(SingletonEnd how) noexcept {
  // Empty first: nothing reaches the surface through the holder while it goes.
  if (HelperControlSurface* going = std::exchange(heldSurface, nullptr)) {
    HelperControlSurface::retire(going, how);
  }
}

void SingletonHolder::end(SingletonEnd how) noexcept {
  if (how == SingletonEnd::processTerminating) {
    // Left as they are, for the process's end to take.
    heldSurface = nullptr;
    heldReaper = nullptr;
    return;
  }
  endSurface(how);
  delete std::exchange(heldReaper, nullptr);
}

}  // namespace kestrum
