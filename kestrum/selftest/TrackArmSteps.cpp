// Steps 26 to 40: record arm with and without REAPER's auto-arm mode, exclusive selection, removal and the
// automation mode.
#include <string>

#include "kestrum/Reaper.h"
#include "kestrum/selftest/EventRecord.h"
#include "kestrum/selftest/TestRunner.h"

namespace kestrum {

namespace {

Project currentProject() { return Reaper::instance().currentProject(); }

// Both arm states (with and ignoring auto-arm) must be as expected; the messages name the failing one.
void checkArmed(const Track& track, bool expected, const std::string& message) {
  // The flag tells whether auto-arm is taken into account. Asking both ways catches a track that
  // looks armed in one view only.
  TestRunner::assertTrue(track.isArmed(true) == expected, message);
  TestRunner::assertTrue(track.isArmed(false) == expected, message + " (ignoring auto-arm)");
}

void checkAutoArm(const Track& track, bool expected, const std::string& message) {
  TestRunner::assertTrue(track.hasAutoArmEnabled() == expected, message);
}

// An event-checking step on trackArmChanged: one event for the test track, after the change.
void checkArmChange(const rx::Observable<bool>& testIsOver, void (*change)(const Track&), bool armed,
                    bool autoArm, const std::string& armMessage, const std::string& modeMessage) {
  const Track track = TestRunner::getFirstTrack();
  // Subscribed only now, so arm events fired by a step's own preparation before this helper is
  // called are not counted.
  auto events = recordEvents(Reaper::instance().trackArmChanged(), testIsOver);
  // The change is a plain function pointer, so the lambdas passed in cannot capture anything and
  // get the track as their argument.
  change(track);
  checkArmed(track, armed, armMessage);
  checkAutoArm(track, autoArm, modeMessage);
  // One event is expected even where the change also switches the auto-arm mode off.
  TestRunner::assertTrue(events->counter == 1, "Event count wrong");
  TestRunner::assertTrue(events->last == track, "Track event wrong");
}

}  // namespace

// The arm steps form a chain on the first track, each starting from the mode and arm state the
// previous one left: normal and unarmed at first, then armed and disarmed in normal mode, the same
// in auto-arm mode, and finally the calls that ignore auto-arm. Reordering them breaks the
// expected values. The selection and removal steps afterwards need at least three and two tracks.
void TestRunner::addTrackArmSteps() {
  addStep("Query track auto arm mode", [] { checkAutoArm(getFirstTrack(), false, "Wrong value returned"); });

  addStep("Query track arm state", [] { checkArmed(getFirstTrack(), false, "Wrong value returned"); });

  addEventCheckingStep("Arm track in normal mode", [](const rx::Observable<bool>& testIsOver) {
    // Passing true respects the auto-arm mode: the arm state changes and the mode stays as it was,
    // here normal and later, in the auto-arm steps, enabled.
    checkArmChange(
        testIsOver, [](const Track& track) { track.arm(true); }, true, false, "Track was not armed",
        "Track is not in normal mode anymore");
  });

  addEventCheckingStep("Disarm track in normal mode", [](const rx::Observable<bool>& testIsOver) {
    checkArmChange(
        testIsOver, [](const Track& track) { track.disarm(true); }, false, false, "Track was not disarmed",
        "Track is not in normal mode anymore");
  });

  addStep("Enable track auto-arm mode", [] {
    const Track track = getFirstTrack();
    // Switching the mode on must not arm the track by itself; it was left unarmed by the step
    // before.
    track.enableAutoArm();
    checkAutoArm(track, true, "Track is still in normal mode");
    checkArmed(track, false, "Track is suddenly armed");
  });

  addEventCheckingStep("Arm track in auto-arm mode", [](const rx::Observable<bool>& testIsOver) {
    checkArmChange(
        testIsOver, [](const Track& track) { track.arm(true); }, true, true, "Track was not armed",
        "Track is not in auto-arm mode anymore");
  });

  addEventCheckingStep("Disarm track in auto-arm mode", [](const rx::Observable<bool>& testIsOver) {
    checkArmChange(
        testIsOver, [](const Track& track) { track.disarm(true); }, false, true, "Track was not disarmed",
        "Track is not in auto-arm mode anymore");
  });

  addStep("Disable track auto-arm mode", [] {
    const Track track = getFirstTrack();
    track.disableAutoArm();
    checkAutoArm(track, false, "Track is still in auto-arm mode");
    checkArmed(track, false, "Track is suddenly armed");
  });

  addStep("Switch to normal track mode while armed", [] {
    const Track track = getFirstTrack();
    // Arms the track again, as the preceding steps left it unarmed. It stays armed in normal mode,
    // which is where the next step begins.
    track.arm(true);
    assertTrue(track.isArmed(true), "Precondition failed");
    track.disableAutoArm();
    checkAutoArm(track, false, "Track is still in auto-arm mode");
    checkArmed(track, true, "Track is suddenly unarmed");
  });

  addStep("Switch track to auto-arm mode while armed", [] {
    const Track track = getFirstTrack();
    // In REAPER, auto-arm ties arming to selection. With the track unselected, the armed state
    // checked below has to be the one carried over from the previous step.
    track.unselect();
    track.enableAutoArm();
    checkAutoArm(track, true, "Track is still in normal mode");
    checkArmed(track, true, "Track is suddenly unarmed");
  });

  addEventCheckingStep("Disarm track in auto-arm mode (ignoring auto-arm)", [](const rx::Observable<bool>& testIsOver) {
    // Passing false ignores auto-arm and also ends that mode: the track goes from armed with
    // auto-arm to unarmed without it, hence false for both expectations.
    checkArmChange(
        testIsOver, [](const Track& track) { track.disarm(false); }, false, false, "Track was not disarmed",
        "Track is still in auto-arm mode");
  });

  addEventCheckingStep("Arm track in auto-arm mode (ignoring auto-arm)", [](const rx::Observable<bool>& testIsOver) {
    const Track track = getFirstTrack();
    // The previous step switched auto-arm off, so it is enabled again before recording starts. The
    // preconditions make sure that arming then really changes both the arm state and the mode.
    track.enableAutoArm();
    assertTrue(track.hasAutoArmEnabled(), "Precondition failed");
    assertTrue(!track.isArmed(true), "Precondition failed");
    checkArmChange(
        testIsOver, [](const Track& armed) { armed.arm(false); }, true, false, "Track was not armed",
        "Track is still in auto-arm mode");
  });

  addEventCheckingStep("Select track exclusively", [](const rx::Observable<bool>& testIsOver) {
    const Project project = currentProject();
    const boost::optional<Track> first = project.trackByIndex(0);
    const boost::optional<Track> second = project.trackByIndex(1);
    const boost::optional<Track> third = project.trackByIndex(2);
    // A failed assertion throws, so the optionals are dereferenced below only when all three
    // tracks exist.
    assertTrue(first && second && third, "Precondition failed");
    // Sets up the opposite of the wanted result, so that each of the three tracks has to change.
    // This happens before recording and does not add to the count.
    first->unselect();
    second->select();
    third->select();
    auto events = recordEvents(Reaper::instance().trackSelectedChanged(), testIsOver);
    first->selectExclusively();
    assertTrue(first->isSelected(), "First track has not been selected");
    assertTrue(!second->isSelected(), "Second track is still selected");
    assertTrue(!third->isSelected(), "Third track is still selected");
    assertTrue(project.selectedTrackCount(false) == 1);
    assertTrue(project.firstSelectedTrack(false).has_value());
    assertTrue(project.selectedTracks(false).blockingCount() == 1);
    // One event per track that changes: the first becomes selected, the second and the third
    // become unselected. Had the first been selected already, there would be only 2.
    assertTrue(events->counter == 3, "Event count wrong");
  });

  addEventCheckingStep("Remove track", [](const rx::Observable<bool>& testIsOver) {
    const Project project = currentProject();
    const int trackCount = project.trackCount();
    const boost::optional<Track> first = project.trackByIndex(0);
    // Numbers count from one and indexes from zero, so number 2 is the track at index 1, as
    // checked below.
    const boost::optional<Track> second = project.trackByNumber(2);
    assertTrue(first && second, "Precondition failed");
    // Saved before the removal to show that the second track keeps its identity while its index
    // moves from 1 to 0.
    const std::string secondGuid = second->guid();
    assertTrue(first->isAvailable(), "Precondition failed");
    assertTrue(second->index() == 1, "Precondition failed");
    assertTrue(second->isAvailable(), "Precondition failed");
    auto events = recordEvents(Reaper::instance().trackRemoved(), testIsOver);
    // From here on the former second track is the first one, and later steps that ask for the
    // first track get it.
    project.removeTrack(*first);
    assertTrue(trackCount == project.trackCount() + 1, "Track count still same as before");
    assertTrue(!first->isAvailable(), "Removed track still available");
    assertTrue(second->index() == 0, "Index of track after removed track not invalidated");
    assertTrue(second->guid() == secondGuid, "GUID of track after removed track has changed");
    assertTrue(events->counter == 1, "Event count wrong");
    // The object for the removed track must still be comparable, although it is no longer
    // available.
    assertTrue(events->last == *first, "Track event wrong");
  });

  addStep("Query track automation mode", [] {
    const Track track = getFirstTrack();
    const int mode = track.automationMode();
    const int globalOverride = Reaper::instance().globalAutomationOverride();
    const int effective = track.effectiveAutomationMode();
    assertTrue(mode == 0, "Wrong track automation mode");
    // An override of -1 leaves the track's own mode in effect, so 0 is expected; with an override
    // of 3, for example, the effective mode has to be 3 whatever the track says. The step
    // therefore passes under either global setting.
    assertTrue(globalOverride == -1 ? effective == 0 : effective == globalOverride,
               "Wrong effective track automation mode");
  });
}

}  // namespace kestrum
