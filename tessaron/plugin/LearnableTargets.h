#pragma once

#include <memory>

#include "platform/rx/rx.h"
#include "tessaron/model/AliveToken.h"
#include "tessaron/targets/Target.h"
#include "tessaron/targets/TargetContext.h"

namespace tessaron {

// Target learning's detection: one new target per object the user touches in REAPER (a track's volume, pan, arm,
// selection, mute or solo, a send's volume or pan, an FX's enabled state, an FX parameter, the master tempo or play
// rate) and per action REAPER runs, built with the instance's context: This for the instance's own track,
// Particular for any other. Skipped without ending the stream: what REAPER reports while the plug-in changes REAPER
// itself (OwnChangeScope), touches of tracks and of their sends and FX in a project other than the instance's, and
// items whose target cannot be built or set (a track touch throws while the instance does not know its own track
// yet). Once the instance token says the instance is gone, every item gives null. Never completes by itself.
//
// Items arrive synchronously on REAPER's main thread, inside the host wrapper's event emission. Main thread.
rx::Observable<std::shared_ptr<Target>> touchedTargets(const AliveToken& instanceToken, const TargetContext& context);

}  // namespace tessaron
