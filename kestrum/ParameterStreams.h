#pragma once

#include <memory>

#include "platform/rx/rx.h"
#include "kestrum/Parameter.h"

namespace kestrum {

class HelperControlSurface;

// The surface's per-kind change events merged into two streams of Parameter objects, from which targets are
// learned: whatever the user just touched (or whatever changed), be it an FX parameter or enable switch, a track's
// volume, pan, arm, mute, solo or selection, a send's volume or pan, or the master tempo or play rate.
//
// Each subscription gets objects of its own, made as the items come: the subscriber is their only owner and may
// keep them as long as it likes. Items arrive on REAPER's main thread; subscribing is possible from any thread.
class ParameterStreams {
 public:
  using ParameterPointer = std::shared_ptr<Parameter>;

  // From the touched events (changes taken as the user's doing).
  static rx::Observable<ParameterPointer> touched(const HelperControlSurface& surface);
  // From the changed events, whoever made the change.
  static rx::Observable<ParameterPointer> valueChanged(const HelperControlSurface& surface);
};

}  // namespace kestrum
