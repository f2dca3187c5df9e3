// Steps 41 to 45: sends of the test track, their lookups, volume and pan.
#include "kestrum/Reaper.h"
#include "kestrum/selftest/EventRecord.h"
#include "kestrum/selftest/TestRunner.h"

namespace kestrum {

namespace {

Project currentProject() { return Reaper::instance().currentProject(); }

// Indexes start at 0, so trackAt(1) is the second track. The presence check has to precede the
// dereference, since reading an empty optional is undefined.
Track trackAt(int index) {
  const boost::optional<Track> track = currentProject().trackByIndex(index);
  TestRunner::assertTrue(track.has_value(), "Track missing");
  return *track;
}

}  // namespace

// The steps build on each other: no sends at first, then one to the second track, then one to a
// new track, whose volume and pan the last two steps change.
void TestRunner::addTrackSendSteps() {
  addStep("Query track send count", [] {
    const Track first = getFirstTrack();
    assertTrue(first.sendCount() == 0, "Wrong send count");
    // Absence shows in two ways: this lookup returns an empty optional, while the two below return
    // a send object whose isAvailable() is false.
    assertTrue(!first.sendByIndex(0), "Send by index returned something");
    assertTrue(!first.sendByTargetTrack(first).isAvailable(), "Send by target returned something");
    assertTrue(!first.indexBasedSend(0).isAvailable(), "Index-based send by index returned something");
    assertTrue(first.sends().blockingCount() == 0, "Sends not empty");
  });

  addStep("Add track send", [] {
    const Track first = getFirstTrack();
    const Track second = trackAt(1);
    const TrackSend send = first.addSendTo(second);
    assertTrue(first.sendCount() == 1, "No send has been added");
    assertTrue(first.sendByIndex(0).has_value(), "Send by index returned nothing");
    assertTrue(*first.sendByIndex(0) == send, "Send by index returned wrong send");
    assertTrue(first.sendByTargetTrack(second).isAvailable(), "Send by target returned noting");
    // A send has a direction: adding first to second must not make one from second to first.
    assertTrue(!second.sendByTargetTrack(first).isAvailable(), "Reverse send by target returned something");
    assertTrue(first.indexBasedSend(0).isAvailable(), "Index-based send by index returned nothing");
    assertTrue(first.sends().blockingCount() == 1, "Sends returns wrong number");
  });

  addStep("Query track send", [] {
    const Track first = getFirstTrack();
    const Track second = trackAt(1);
    // The last two steps look this track up again with trackAt(2), so it has to end up at index 2.
    const Track third = currentProject().addTrack();
    // Fetched before the second send is added and checked afterwards, so it also has to stay valid
    // and keep index 0 while the new send gets index 1.
    const TrackSend a = first.sendByTargetTrack(second);
    const TrackSend b = first.addSendTo(third);
    assertTrue(a.isAvailable());
    assertTrue(b.isAvailable());
    assertTrue(a.index() == 0);
    assertTrue(b.index() == 1);
    assertTrue(a.sourceTrack() == first);
    assertTrue(b.sourceTrack() == first);
    assertTrue(a.targetTrack() == second);
    assertTrue(b.targetTrack() == third);
    assertTrue(a.volume().db() == 0.0);
    assertTrue(b.volume().db() == 0.0);
  });

  addEventCheckingStep("Set track send volume", [](const rx::Observable<bool>& testIsOver) {
    // Picks the second send, the one to the added track; comparing the event with it catches a
    // notification that names the other send.
    const TrackSend send = getFirstTrack().sendByTargetTrack(trackAt(2));
    auto events = recordEvents(Reaper::instance().trackSendVolumeChanged(), testIsOver);
    // Same conversion as for a track's volume: normalized 0.25 is about -30 dB.
    send.setVolume(Volume(0.25));
    assertTrue(send.volume().db() == -30.009531739774296);
    assertTrue(events->counter == 1, "Event count wrong");
    assertTrue(events->last == send, "Track send event wrong");
  });

  addEventCheckingStep("Set track send pan", [](const rx::Observable<bool>& testIsOver) {
    const TrackSend send = getFirstTrack().sendByTargetTrack(trackAt(2));
    auto events = recordEvents(Reaper::instance().trackSendPanChanged(), testIsOver);
    // Normalized 0.25 lies halfway between the left end and the centre: 2 * 0.25 - 1 = -0.5 on
    // REAPER's scale.
    send.setPan(Pan(0.25));
    assertTrue(send.pan().reaperValue() == -0.5, "Wrong REAPER value returned");
    assertTrue(send.pan().normalizedValue() == 0.25, "Wrong normalized value returned");
    assertTrue(events->counter == 1, "Event count wrong");
    assertTrue(events->last == send, "Track send event wrong");
  });
}

}  // namespace kestrum
