/*
 * Turns the event streams of the control surface and of one plug-in instance into plain calls on a
 * single listener. Some subscriptions pass on what happened, others only the thread an event
 * arrived on, so one event can reach the listener more than once. Everything subscribed is kept in
 * one shared collection, and the callbacks hold the listener by reference, so it must outlive
 * them. Subscribing needs a live surface and instance, and whatever is emitted earlier goes
 * unseen.
 */
#include "fuzz/replay/SurfaceWatch.h"

#include <memory>

namespace tessaron::fuzz::replay {

void SurfaceWatch::subscribe(const kestrum::HelperControlSurface& surface, const Tessaron& instance) {
  watchThreads(surface);
  watchTouches(surface);
  Listener& listener = listener_;
  subscriptions_.add(surface.parameterTouched().subscribe(
      [&listener](const std::shared_ptr<kestrum::Parameter>& parameter) { listener.touchedParameter(*parameter); }));
  // Tracks are passed on by GUID, not by handle, so a removal can be matched without touching the
  // removed track. An added track makes two calls: this one and the thread call from watchThreads.
  subscriptions_.add(surface.trackAdded().subscribe(
      [&listener](const kestrum::Track& track) { listener.trackAdded(normalGuid(track.guid())); }));
  subscriptions_.add(surface.trackRemoved().subscribe(
      [&listener](const kestrum::Track& track) { listener.trackRemoved(normalGuid(track.guid())); }));
  // The payload is ignored: the listener learns that reports were dropped, not which or how many.
  subscriptions_.add(surface.reportsDropped().subscribe([&listener](bool) { listener.reportsDropped(); }));
  subscriptions_.add(instance.feedbackMessages().subscribe(
      [&listener](const FeedbackMessageFromSource& message) { listener.feedbackSent(message); }));
}

template <class T>
void SurfaceWatch::watchThread(const rx::Observable<T>& events) {
  // The thread id is read inside the callback, so it names the thread that delivers the event, not
  // the one that subscribed.
  Listener& listener = listener_;
  subscriptions_.add(events.subscribe([&listener](const T&) { listener.eventOnThread(std::this_thread::get_id()); }));
}

// The touch streams are left out because watchTouches notes their threads itself.
void SurfaceWatch::watchThreads(const kestrum::HelperControlSurface& s) {
  watchThread(s.projectSwitched());
  watchThread(s.trackAdded());
  watchThread(s.trackRemoved());
  watchThread(s.tracksReordered());
  watchThread(s.trackNameChanged());
  watchThread(s.trackVolumeChanged());
  watchThread(s.trackPanChanged());
  watchThread(s.trackArmChanged());
  watchThread(s.trackMuteChanged());
  watchThread(s.trackSoloChanged());
  watchThread(s.trackSelectedChanged());
  watchThread(s.trackInputMonitoringChanged());
  watchThread(s.trackInputChanged());
  watchThread(s.trackSendVolumeChanged());
  watchThread(s.trackSendPanChanged());
  watchThread(s.fxAdded());
  watchThread(s.fxRemoved());
  watchThread(s.fxReordered());
  watchThread(s.fxEnabledChanged());
  watchThread(s.fxOpened());
  watchThread(s.fxClosed());
  watchThread(s.fxFocused());
  watchThread(s.fxParameterValueChanged());
  watchThread(s.masterTempoChanged());
  watchThread(s.masterPlayrateChanged());
  watchThread(s.reportsDropped());
  watchThread(s.mainLoopTick());
}

// Each touch stream, as the thing it names (the touches' threads are watched here too).
void SurfaceWatch::watchTouches(const kestrum::HelperControlSurface& s) {
  Listener& listener = listener_;
  const auto touch = [&listener](const Thing& thing) {
    listener.eventOnThread(std::this_thread::get_id());
    listener.touched(thing);
  };
  // Input monitoring has no row, which matches Steps::trackValue expecting no touch for it.
  const std::pair<rx::Observable<kestrum::Track>, ValueKind> trackTouches[] = {
      {s.trackVolumeTouched(), ValueKind::volume},     {s.trackPanTouched(), ValueKind::pan},
      {s.trackMuteTouched(), ValueKind::mute},         {s.trackSoloTouched(), ValueKind::solo},
      {s.trackSelectedTouched(), ValueKind::selected}, {s.trackArmTouched(), ValueKind::recArm},
  };
  for (const auto& [events, kind] : trackTouches) {
    // `touch` and `kind` are copied into each callback, since both locals are gone when the events
    // arrive.
    subscriptions_.add(
        events.subscribe([touch, kind = kind](const kestrum::Track& track) { touch(thingOf(kind, track)); }));
  }
  subscriptions_.add(s.trackSendVolumeTouched().subscribe(
      [touch](const kestrum::TrackSend& send) { touch(thingOf(ValueKind::sendVolume, send)); }));
  subscriptions_.add(s.trackSendPanTouched().subscribe(
      [touch](const kestrum::TrackSend& send) { touch(thingOf(ValueKind::sendPan, send)); }));
  subscriptions_.add(s.fxEnabledTouched().subscribe([touch](const kestrum::Fx& fx) { touch(fxEnabledThingOf(fx)); }));
  subscriptions_.add(
      s.fxParameterTouched().subscribe([touch](const kestrum::FxParameter& parameter) { touch(thingOf(parameter)); }));
  // Tempo belongs to no track, so the thing has a null track and index -1, just as Steps::tempo
  // builds it.
  subscriptions_.add(s.masterTempoTouched().subscribe([touch](bool) {
    touch(Thing{ValueKind::tempo, nullptr, {}, -1});
  }));
  subscriptions_.add(s.masterPlayrateTouched().subscribe([touch](bool) {
    touch(Thing{ValueKind::playRate, nullptr, {}, -1});
  }));
}

}  // namespace tessaron::fuzz::replay
