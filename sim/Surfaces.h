#pragma once
// The registered control surfaces ("csurf_inst"). REAPER calls them on its main thread: notifications inside the
// call that caused the change, Run() once per main-loop cycle. A surface may unregister (and be deleted) inside
// one of its own callbacks; it then gets no further call.

#include "platform/reaper/IReaperControlSurface.h"
#include "sim/SurfaceSlots.h"

#include <algorithm>
#include <vector>

namespace sim {

class Surfaces {
 public:
  // Main thread, like everything here.
  bool add(IReaperControlSurface* surface);
  bool remove(IReaperControlSurface* surface);
  bool contains(IReaperControlSurface* surface) const;
  int count() const { return static_cast<int>(registered_.size()); }
  void clear() { registered_.clear(); }

  // Calls f(SurfaceCall) on every registered surface but `ignore`, in registration order: by slot number, as
  // REAPER does.
  template <class F>
  void notify(F f, IReaperControlSurface* ignore = nullptr) {
    const std::vector<IReaperControlSurface*> snapshot = registered_;
    for (IReaperControlSurface* surface : snapshot) {
      if (surface != ignore && contains(surface)) {
        SurfaceCall call(*surface);
        f(call);
      }
    }
  }

 private:
  std::vector<IReaperControlSurface*> registered_;
};

}  // namespace sim
