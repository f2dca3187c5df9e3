// Steps 1 to 10: a new project tab, the three tracks all later steps work on, track queries and renaming.
#include <cstdint>
#include <string>

#include "kestrum/Reaper.h"
#include "kestrum/selftest/EventRecord.h"
#include "kestrum/selftest/TestRunner.h"

namespace kestrum {

namespace {

// Looked up on each call, so from the second step on it gives the project created there, as long
// as that tab stays current.
Project currentProject() { return Reaper::instance().currentProject(); }

}  // namespace

// The steps share one project and build on what earlier ones leave behind. The new tab starts
// without tracks, and "Add track", "Query all tracks" and "Query track by GUID" add one each,
// which gives the exact counts checked on the way and three tracks at the end. Moving or dropping
// one of them changes the numbers other steps expect.
void TestRunner::addProjectAndTrackSteps() {
  addStep("Sandbox", [] {
    const std::uint32_t five = 5;
    // The conversion wraps modulo 2^32, so -5 becomes 4294967291 and the console shows "5 vs.
    // 4294967291". Nothing is asserted here.
    const std::uint32_t minusFive = static_cast<std::uint32_t>(-5);
    log(std::to_string(five) + " vs. " + std::to_string(minusFive));
  });

  addEventCheckingStep("Create empty project in new tab", [](const rx::Observable<bool>& testIsOver) {
    Reaper& reaper = Reaper::instance();
    const Project old = reaper.currentProject();
    const int projectCount = reaper.projectCount();
    // Recording starts before the call and is read right after it, without a return to the main
    // loop, so the event has to be fired while the tab is being created.
    auto events = recordEvents(reaper.projectSwitched(), testIsOver);
    const Project created = reaper.createEmptyProjectInNewTab();
    const auto expectedCount = static_cast<std::size_t>(projectCount + 1);
    // The project checks below lean on this comparison, so it is first tried on equal values.
    assertTrue(old == old, "Project comparison broken");
    assertTrue(reaper.projectCount() == projectCount + 1, "Project count not increased");
    assertTrue(reaper.projects().blockingCount() == expectedCount);
    assertTrue(reaper.currentProject() != old, "Current project still the same");
    assertTrue(reaper.currentProject() == created, "Current project not new project");
    // The two orders must differ: the new tab is current but not first among the projects, so only
    // the stream that puts the current one first may start with it.
    assertTrue(reaper.projects().blockingFirst() != created);
    assertTrue(reaper.projectsWithCurrentOneFirst().blockingFirst() == created);
    assertTrue(reaper.projectsWithCurrentOneFirst().blockingCount() == expectedCount);
    assertTrue(created.trackCount() == 0, "Project not empty at beginning");
    assertTrue(created.index() > 0);
    assertTrue(!created.filePath());
    assertTrue(events->counter == 1, "Event count wrong");
    assertTrue(events->last == created, "Project event wrong");
  });

  addEventCheckingStep("Add track", [](const rx::Observable<bool>& testIsOver) {
    const Project project = currentProject();
    auto events = recordEvents(Reaper::instance().trackAdded(), testIsOver);
    const Track added = project.addTrack();
    assertTrue(project.trackCount() == 1, "Track count not increased");
    assertTrue(added.index() == 0, "Track index wrong");
    assertTrue(events->counter == 1, "Event count wrong");
    assertTrue(events->last == added, "Track event wrong");
  });

  addStep("Query master track", [] {
    const Track master = currentProject().masterTrack();
    assertTrue(master.isMasterTrack(), "Track is not master track");
  });

  addStep("Query all tracks", [] {
    const Project project = currentProject();
    project.addTrack();
    // The track from "Add track" plus this one makes 2; a master track in the stream would make it
    // 3.
    assertTrue(project.tracks().blockingCount() == 2, "Not enough tracks returned");
  });

  addStep("Query track by GUID", [] {
    const Project project = currentProject();
    // Kept for comparison, so that a lookup which simply returns the first track is caught.
    const Track first = getFirstTrack();
    const Track added = project.addTrack();
    const Track found = project.trackByGuid(added.guid());
    assertTrue(found.isAvailable(), "Reported existing track as non-available");
    assertTrue(found == added, "Didn't find right track");
    assertTrue(found != first, "Found wrong track");
    assertTrue(Track::getMediaTrackGuid(added.mediaTrack()) == added.guid(), "getMediaTrackGuid() doesn't work");
  });

  addStep("Query non-existent track by GUID", [] {
    // A lookup without a match must still return a Track, one that reports itself unavailable; an
    // exception would fail the step.
    const Track found = currentProject().trackByGuid("noingwrg9898z3h");
    assertTrue(!found.isAvailable(), "Reported non-existent track as available");
  });

  addStep("Query track project", [] {
    assertTrue(getFirstTrack().project() == currentProject(), "Track project is not original project");
  });

  addStep("Query track name", [] { assertTrue(getFirstTrack().name().empty(), "Wrong name reported"); });

  addEventCheckingStep("Set track name", [](const rx::Observable<bool>& testIsOver) {
    const Track track = getFirstTrack();
    auto events = recordEvents(Reaper::instance().trackNameChanged(), testIsOver);
    track.setName("Foo Bla");
    assertTrue(track.name() == "Foo Bla", "Name not correctly set");
    assertTrue(events->counter == 1, "Event count wrong");
    assertTrue(events->last == track, "Track event wrong");
  });
}

}  // namespace kestrum
