/*
 * Turns what the user touches in REAPER into targets, delivered as one merged stream. Each event
 * stream passes through targetsFrom, which drops the plug-in's own changes and items that give no
 * target, and hands on a freshly built target for the rest. The track, send and project templates
 * and the lambdas in touchedTargets supply the build step; those for tracks, sends and FX give
 * null for another project's items. A null that reaches the subscriber therefore has one meaning:
 * the instance's token is no longer alive.
 */
#include "tessaron/plugin/LearnableTargets.h"

#include <utility>
#include <vector>

#include "kestrum/Reaper.h"
#include "tessaron/model/OwnChangeScope.h"
#include "tessaron/targets/FXParameterTarget.h"
#include "tessaron/targets/FxEnableTarget.h"
#include "tessaron/targets/PlayrateTarget.h"
#include "tessaron/targets/TargetFactories.h"
#include "tessaron/targets/TempoTarget.h"
#include "tessaron/targets/TrackArmTarget.h"
#include "tessaron/targets/TrackMuteTarget.h"
#include "tessaron/targets/TrackPanTarget.h"
#include "tessaron/targets/TrackSelectionTarget.h"
#include "tessaron/targets/TrackSendPanTarget.h"
#include "tessaron/targets/TrackSendVolumeTarget.h"
#include "tessaron/targets/TrackSoloTarget.h"
#include "tessaron/targets/TrackVolumeTarget.h"

namespace tessaron {

namespace {

using TargetHandle = std::shared_ptr<Target>;

// The targets `build` makes of the items of one event stream. A build that throws skips its item: the exception
// must not reach the host wrapper's emission, and the user's next touch may well be learnable.
template <class Item, class Build>
rx::Observable<TargetHandle> targetsFrom(rx::Observable<Item> events, const AliveToken& instanceToken, Build build) {
  // Events, token and build are held by value, because subscribing and the events themselves come
  // after this call, when its reference parameters may be gone.
  return rx::Observable<TargetHandle>::create(
      [events = std::move(events), token = instanceToken.acquire(), build](rx::Subscriber<TargetHandle> dest) {
        // Sharing dest's subscription ties the two together: unsubscribing from the result also
        // ends the subscription to the event stream.
        events.subscribe(rx::Subscriber<Item>(
            dest.subscription(),
            [dest, token, build](const Item& item) {
              // Tested before the own-change check, so the end of the instance is signalled even
              // while such a scope is open. Every later event sends null again, so a subscriber
              // must cope with several.
              if (!token.isAlive()) {
                dest.onNext(nullptr);
                return;
              }
              // REAPER reporting a change the plug-in is making itself: the user touched nothing.
              if (OwnChangeScope::isOpen()) {
                return;
              }
              TargetHandle target;
              try {
                // Only the build is guarded: an exception the subscriber throws out of onNext
                // below is not swallowed here.
                target = build(item);
              } catch (...) {
                return;
              }
              // A null from build must stop here, or the subscriber would take it for the end of
              // the instance. A volume touch in another project tab, for example, fails
              // isInOwnProject, builds null and emits nothing.
              if (target) {
                dest.onNext(target);
              }
            },
            [dest](std::exception_ptr error) { dest.onError(std::move(error)); }, [dest] { dest.onCompleted(); }));
      });
}

// The instance's state names tracks of its own project only (a saved track is looked for there), so a touch of a
// track, or of a send or FX on one, in another project tab is as if nothing was touched.
bool isInOwnProject(const kestrum::Track& track, const TargetContext& context) {
  return track.projectUnchecked() == context.project;
}

// T needs a constructor taking the containing track and the project, and a setTrack. The context
// is copied into the lambda, which outlives this call.
template <class T>
rx::Observable<TargetHandle> trackTargets(rx::Observable<kestrum::Track> events, const AliveToken& token,
                                          const TargetContext& context) {
  return targetsFrom(std::move(events), token, [context](const kestrum::Track& track) -> TargetHandle {
    if (!isInOwnProject(track, context)) {
      return nullptr;
    }
    // A new target for each touch, so a later touch cannot alter one already handed out.
    auto target = std::make_shared<T>(context.containingTrack, context.project);
    target->setTrack(track);
    return target;
  });
}

template <class T>
rx::Observable<TargetHandle> sendTargets(rx::Observable<kestrum::TrackSend> events, const AliveToken& token,
                                         const TargetContext& context) {
  return targetsFrom(std::move(events), token, [context](const kestrum::TrackSend& send) -> TargetHandle {
    // The source track alone decides which project a send belongs to.
    if (!isInOwnProject(send.sourceTrack(), context)) {
      return nullptr;
    }
    auto target = std::make_shared<T>(context.containingTrack, context.project);
    target->setTrackSend(send);
    return target;
  });
}

// The event's bool is ignored, so a report of either value counts as a touch. It names no project
// to compare; the target gets the instance's own.
template <class T>
rx::Observable<TargetHandle> projectTargets(rx::Observable<bool> events, const AliveToken& token,
                                            const TargetContext& context) {
  return targetsFrom(std::move(events), token, [context](bool) { return std::make_shared<T>(context.project); });
}

}  // namespace

// Subscribing to the result is what subscribes to REAPER's events. An error in one merged stream
// ends the whole result, while completion waits for all of them.
rx::Observable<std::shared_ptr<Target>> touchedTargets(const AliveToken& instanceToken, const TargetContext& context) {
  kestrum::Reaper& reaper = kestrum::Reaper::instance();
  const AliveToken& token = instanceToken;
  return rx::merge(std::vector<rx::Observable<TargetHandle>>{
      trackTargets<TrackVolumeTarget>(reaper.trackVolumeTouched(), token, context),
      trackTargets<TrackPanTarget>(reaper.trackPanTouched(), token, context),
      trackTargets<TrackArmTarget>(reaper.trackArmTouched(), token, context),
      trackTargets<TrackSelectionTarget>(reaper.trackSelectedTouched(), token, context),
      trackTargets<TrackMuteTarget>(reaper.trackMuteTouched(), token, context),
      trackTargets<TrackSoloTarget>(reaper.trackSoloTouched(), token, context),
      sendTargets<TrackSendVolumeTarget>(reaper.trackSendVolumeTouched(), token, context),
      sendTargets<TrackSendPanTarget>(reaper.trackSendPanTouched(), token, context),
      targetsFrom(reaper.fxEnabledTouched(), token,
                  [context](const kestrum::Fx& fx) -> TargetHandle {
                    if (!isInOwnProject(fx.track(), context)) {
                      return nullptr;
                    }
                    auto target = std::make_shared<FxEnableTarget>(context.containingTrack, context.project);
                    target->setFx(fx);
                    return target;
                  }),
      targetsFrom(reaper.fxParameterTouched(), token,
                  [context](const kestrum::FxParameter& parameter) -> TargetHandle {
                    if (!isInOwnProject(parameter.fx().track(), context)) {
                      return nullptr;
                    }
                    auto target = std::make_shared<FXParameterTarget>(context.containingTrack, context.project);
                    target->setFxParameter(parameter);
                    return target;
                  }),
      projectTargets<TempoTarget>(reaper.masterTempoTouched(), token, context),
      projectTargets<PlayrateTarget>(reaper.masterPlayrateTouched(), token, context),
      targetsFrom(reaper.actionInvoked(), token, [token = token.acquire(), context](const kestrum::Action& action) {
        // There is no project check for an action. A null or an exception from this call is
        // skipped by targetsFrom like any other.
        return TargetHandle(createActionTargetFromAction(token, context, action));
      })});
}

}  // namespace tessaron
