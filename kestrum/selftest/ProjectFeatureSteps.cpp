// Steps 57 to 68: inserting a track, MIDI devices and stuffed MIDI, undo and redo, the main window, the dirty
// flag, tempo and the message box.
#include <memory>
#include <string>

#include "kestrum/Reaper.h"
#include "kestrum/selftest/EventRecord.h"
#include "kestrum/selftest/TestRunner.h"

namespace kestrum {

namespace {

// Shared by "Use undoable" and "Undo", which both compare the label REAPER reports with it, by
// content.
const char* const undoLabel = "Kestrum integration test operation";

Project currentProject() { return Reaper::instance().currentProject(); }

// Turns an incoming event into the step's result. Type, channel, key and velocity must match the
// noteOn(0, 64, 100) stuffed below, 0x90 being the MIDI note-on status. One mismatch gives false,
// which the runner reports as a differing async result.
bool isTheStuffedNote(const IncomingMidiEvent& event) {
  const MidiMessage message = event.message();
  return message.type() == 0x90 && message.channel() == 0 && message.keyNumber() == 64 &&
         message.velocity() == 100 && event.inputDevice().id() == 62 && Reaper::instance().sampleCounter() != 0;
}

}  // namespace

void TestRunner::addProjectFeatureSteps() {
  addEventCheckingStep("Insert track at", [](const rx::Observable<bool>& testIsOver) {
    const Project project = currentProject();
    // Taken before the insertion at index 1, so the same object must report index 2 afterwards: it
    // follows the track, not the position.
    const boost::optional<Track> second = project.trackByIndex(1);
    assertTrue(second.has_value(), "Precondition failed");
    auto events = recordEvents(Reaper::instance().trackAdded(), testIsOver);
    const Track inserted = project.insertTrackAt(1);
    inserted.setName("Inserted track");
    // Holds only if the project has exactly three tracks when the step starts.
    assertTrue(project.trackCount() == 4, "Track count not increased");
    assertTrue(inserted.index() == 1, "Track index wrong");
    assertTrue(inserted.name() == "Inserted track", "Track name wrong");
    assertTrue(second->index() == 2, "Tracks after not correctly moved");
    assertTrue(events->counter == 1, "Event count wrong");
    assertTrue(events->last == inserted, "Track event wrong");
  });

  // The answer is dropped, so an absent device passes and only an exception fails the step; the
  // same goes for the output devices.
  addStep("Query MIDI input devices", [] { Reaper::instance().midiInputDeviceById(0).isAvailable(); });
  addStep("Query MIDI output devices", [] { Reaper::instance().midiOutputDeviceById(0).isAvailable(); });

  addResultStreamStep("Stuff MIDI messages", [] {
    // The first incoming event is caught before the message is stuffed and replayed to the runner, so the note
    // cannot slip through between stuffing and the runner's subscription.
    rx::ReplaySubject<bool> result;
    // Only the first event decides, so no other MIDI input may arrive ahead of the stuffed note.
    // The callbacks hold copies of the subject because the local one is gone once the body
    // returns, possibly before the event arrives.
    Reaper::instance().incomingMidiEvents().take(1).map(&isTheStuffedNote).subscribe(
        [result](bool value) { result.onNext(value); }, [result](std::exception_ptr error) { result.onError(error); },
        [result] { result.onCompleted(); });
    Reaper::instance().stuffMidiMessage(0, MidiMessage::noteOn(0, 64, 100));
    return result.observable();
  });

  addEventCheckingStep("Use undoable", [](const rx::Observable<bool>& testIsOver) {
    const Project project = currentProject();
    const Track track = getFirstTrack();
    auto events = recordEvents(Reaper::instance().trackNameChanged(), testIsOver);
    // The rename has to run inside this call, since the name, label and event count are checked
    // straight afterwards.
    project.undoable(undoLabel, [track] { track.setName("Renamed"); });
    const boost::optional<std::string> label = project.labelOfUndoableAction();
    assertTrue(track.name() == "Renamed", "Undoable operation was not executed");
    assertTrue(label && *label == undoLabel, "Label was wrong");
    assertTrue(events->counter == 1, "Event count wrong");
    assertTrue(events->last == track, "Track event wrong");
  });

  addStep("Undo", [] {
    const Project project = currentProject();
    // Reverts the rename from "Use undoable", so it must come directly after that step. The empty
    // name expected below is the one the track had before; the track once named "Foo Bla" is taken
    // out by "Remove track".
    project.undo();
    const boost::optional<std::string> label = project.labelOfRedoableAction();
    assertTrue(getFirstTrack().name().empty(), "Undo was not executed or undoable didn't really work");
    assertTrue(label && *label == undoLabel, "Label was wrong");
  });

  addStep("Redo", [] {
    // Relies on "Undo" having just left the rename as the redoable action.
    currentProject().redo();
    assertTrue(getFirstTrack().name() == "Renamed", "Redo didn't work");
  });

  addStep("Get REAPER window", [] { assertTrue(Reaper::instance().mainWindow() == GetMainHwnd(), "Wrong main window"); });

  addStep("Mark project as dirty", [] { currentProject().markAsDirty(); });

  addStep("Get project tempo", [] {
    const Tempo tempo = currentProject().tempo();
    assertTrue(tempo.bpm() == 120.0);
    // The expected value equals 119 / 959, the place of 120 on a scale from 1 to 960. Both
    // comparisons are exact, without a tolerance.
    assertTrue(tempo.normalizedValue() == 0.12408759124087591);
  });

  addEventCheckingStep("Set project tempo", [](const rx::Observable<bool>& testIsOver) {
    auto events = recordEvents(Reaper::instance().masterTempoChanged(), testIsOver);
    currentProject().setTempo(Tempo(130.0), false);
    assertTrue(currentProject().tempo().bpm() == 130.0);
    // The step pins two events for one tempo change; if REAPER or the wrapper came to send one,
    // this number would have to follow.
    assertTrue(events->counter == 2, "Event count wrong, but could be 1 which would be more correct");
  });

  addStep("Show message box", [] {
    // Last step of the whole list, so the box appears only when every earlier step has passed. The
    // run waits here until the user answers it.
    assertTrue(Reaper::instance().showMessageBox("Tests are finished", "Kestrum", 0) == 1);
  });
}

}  // namespace kestrum
