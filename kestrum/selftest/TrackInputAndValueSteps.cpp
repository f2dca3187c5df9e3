// Steps 11 to 25: input monitoring, recording input, volume, pan and selection of the test track.
#include <memory>

#include <boost/optional.hpp>

#include "kestrum/MidiRecordingInput.h"
#include "kestrum/Reaper.h"
#include "kestrum/selftest/EventRecord.h"
#include "kestrum/selftest/TestRunner.h"

namespace kestrum {

namespace {

// Asks the Reaper instance anew on each call, so steps share no project object between them.
Project currentProject() { return Reaper::instance().currentProject(); }

// The recording input of the track must be a MIDI input with the given channel and device (none: all).
void checkMidiRecordingInput(const Track& track, boost::optional<int> channel, boost::optional<int> device) {
  // The order of the first checks matters: the pointer has to be non-null before type() is read
  // through it, and the type has to be Midi before the cast below.
  const std::unique_ptr<RecordingInput> input = track.recordingInput();
  TestRunner::assertTrue(input != nullptr, "Returned empty recording input");
  TestRunner::assertTrue(input->type() == RecordingInputType::Midi, "Returned wrong recording input type");
  // static_cast does no check at run time, so only the type comparison above justifies it.
  const auto& midiInput = static_cast<const MidiRecordingInput&>(*input);
  // An absent expectation is a check of its own, not a skipped one: with boost::none the input has
  // to report no channel at all.
  if (channel) {
    TestRunner::assertTrue(midiInput.channel() == *channel, "Returned wrong channel");
  } else {
    TestRunner::assertTrue(!midiInput.channel(), "Returned explicit channel");
  }
  if (device) {
    // Kept in a local so that the presence test and the id() read look at the same optional; &&
    // stops before id() when it is empty.
    const boost::optional<MidiInputDevice> inputDevice = midiInput.device();
    TestRunner::assertTrue(inputDevice && inputDevice->id() == *device, "Returned wrong device");
  } else {
    TestRunner::assertTrue(!midiInput.device(), "Returned explicit device");
  }
}

// A plain step that sets the recording input and checks what REAPER then reports.
void setAndCheckRecordingInput(const MidiRecordingInput& input, boost::optional<int> channel,
                               boost::optional<int> device) {
  // Records no events; the change notification is covered by the "Set track recording input 1"
  // step alone.
  const Track track = TestRunner::getFirstTrack();
  track.setRecordingInput(input);
  checkMidiRecordingInput(track, channel, device);
}

}  // namespace

// Registers the steps as lambdas. They all work on the first track and build on each other's
// results, for example "Unselect track" on the selection made by "Select track", so reordering or
// dropping one can break those after it.
void TestRunner::addTrackInputAndValueSteps() {
  // Expects mode 1 before the next step sets 2, which makes that step a real change that can raise
  // an event.
  addStep("Query track input monitoring",
          [] { assertTrue(getFirstTrack().inputMonitoringMode() == 1, "Wrong input monitoring mode"); });

  addEventCheckingStep("Set track input monitoring", [](const rx::Observable<bool>& testIsOver) {
    const Track track = getFirstTrack();
    // Recording has to start before the setter runs, or the event it raises would be missed. The
    // same order holds in the other event checking steps that count events.
    auto events = recordEvents(Reaper::instance().trackInputMonitoringChanged(), testIsOver);
    track.setInputMonitoringMode(2);
    assertTrue(track.inputMonitoringMode() == 2, "Wrong input monitoring mode");
    // Exactly one event is wanted, so both a missing and a doubled notification fail the step.
    assertTrue(events->counter == 1, "Event count wrong");
    assertTrue(events->last == track, "Track event wrong");
  });

  addStep("Query track recording input", [] {
    const Track track = getFirstTrack();
    // Neither channel nor device may be set yet: the track is expected to start out listening to
    // all devices and channels.
    checkMidiRecordingInput(track, boost::none, boost::none);
    const std::unique_ptr<RecordingInput> input = track.recordingInput();
    // Round trip: the input is turned into its index and rebuilt from it. The objects are compared
    // through the dereferenced pointers, because two separately owned pointers would differ even
    // for equal inputs.
    const std::unique_ptr<RecordingInput> again = RecordingInput::ofRecInputIndex(input->recInputIndex());
    assertTrue(again != nullptr && *again == *input, "== doesn't work");
  });

  addEventCheckingStep("Set track recording input 1", [](const rx::Observable<bool>& testIsOver) {
    const Track track = getFirstTrack();
    auto events = recordEvents(Reaper::instance().trackInputChanged(), testIsOver);
    // Mind the argument order: the factory takes the device first (4) and then the channel (5),
    // while the check below takes the channel first, hence 5, 4.
    track.setRecordingInput(MidiRecordingInput::fromDeviceAndChannel(4, 5));
    checkMidiRecordingInput(track, 5, 4);
    assertTrue(events->counter == 1, "Event count wrong");
    assertTrue(events->last == track, "Track event wrong");
  });

  // Device 7 with every channel: the channel must come back empty and the device as 7.
  addStep("Set track recording input 2",
          [] { setAndCheckRecordingInput(MidiRecordingInput::fromAllChannelsOfDevice(7), boost::none, 7); });
  // With no restriction at all, both parts must come back empty, which also shows that device 7
  // from the step before is gone.
  addStep("Set track recording input 3", [] {
    setAndCheckRecordingInput(MidiRecordingInput::fromAllDevicesAndChannels(), boost::none, boost::none);
  });
  // The reverse of input 2: channel 15 is explicit and the device is empty.
  addStep("Set track recording input 4",
          [] { setAndCheckRecordingInput(MidiRecordingInput::fromAllDevicesWithChannel(15), 15, boost::none); });

  // One volume seen on three scales: factor 1.0 is 0 dB and sits at 0.716 of the normalized range.
  // The comparisons are exact, without a tolerance.
  addStep("Query track volume", [] {
    const Volume volume = getFirstTrack().volume();
    assertTrue(volume.reaperValue() == 1.0, "Wrong REAPER value returned");
    assertTrue(volume.db() == 0.0, "Wrong db returned");
    assertTrue(volume.normalizedValue() == 0.716, "Wrong normalized value returned");
  });

  addEventCheckingStep("Set track volume", [](const rx::Observable<bool>& testIsOver) {
    const Track track = getFirstTrack();
    auto events = recordEvents(Reaper::instance().trackVolumeChanged(), testIsOver);
    // The constructor argument is a normalized value, not a factor or dB: 0.25 reads back as
    // factor 0.0316, and 20 * log10(0.0316) gives about -30 dB.
    track.setVolume(Volume(0.25));
    const Volume volume = track.volume();
    assertTrue(volume.reaperValue() == 0.03158809336668501, "Wrong REAPER value returned");
    assertTrue(volume.db() == -30.009531739774296, "Wrong db returned");
    // The value does not survive the conversion to REAPER's scale and back bit for bit, so the
    // literal carries the rounding error; a plain 0.25 would fail the exact comparison.
    assertTrue(volume.normalizedValue() == 0.25000000000003497, "Wrong normalized value returned");
    assertTrue(events->counter == 1, "Event count wrong");
    assertTrue(events->last == track, "Track event wrong");
  });

  // Centre is 0.0 on REAPER's scale and 0.5 on the normalized one.
  addStep("Query track pan", [] {
    const Pan pan = getFirstTrack().pan();
    assertTrue(pan.reaperValue() == 0.0, "Wrong REAPER value returned");
    assertTrue(pan.normalizedValue() == 0.5, "Wrong normalized value returned");
  });

  addEventCheckingStep("Set track pan", [](const rx::Observable<bool>& testIsOver) {
    const Track track = getFirstTrack();
    auto events = recordEvents(Reaper::instance().trackPanChanged(), testIsOver);
    // Takes the normalized value as well. The expected numbers fit 2 * n - 1: 2 * 0.25 - 1 = -0.5,
    // and the centre 0.5 gives 0.
    track.setPan(Pan(0.25));
    const Pan pan = track.pan();
    assertTrue(pan.reaperValue() == -0.5, "Wrong REAPER value returned");
    assertTrue(pan.normalizedValue() == 0.25, "Wrong normalized value returned");
    assertTrue(events->counter == 1, "Event count wrong");
    assertTrue(events->last == track, "Track event wrong");
  });

  // Starting point for the next steps: with nothing selected, the counts they expect come from
  // their own calls. The argument is false here and true in the master track step, where the
  // master has to be counted.
  addStep("Query track selection state", [] {
    assertTrue(!getFirstTrack().isSelected(), "Wrong value returned");
    assertTrue(currentProject().selectedTrackCount(false) == 0);
  });

  addEventCheckingStep("Select track", [](const rx::Observable<bool>& testIsOver) {
    const Project project = currentProject();
    const Track track = getFirstTrack();
    // Indexes start at 0, so 2 is the third track; the project must already hold at least three
    // tracks when this step runs.
    const boost::optional<Track> third = project.trackByIndex(2);
    assertTrue(third.has_value(), "Third track missing");
    auto events = recordEvents(Reaper::instance().trackSelectedChanged(), testIsOver);
    track.select();
    // The second call has to add to the selection rather than replace it: both tracks count
    // afterwards, and two events arrive, the last one for the third track.
    third->select();
    assertTrue(track.isSelected(), "Track was not selected");
    assertTrue(project.selectedTrackCount(false) == 2);
    const boost::optional<Track> firstSelected = project.firstSelectedTrack(false);
    assertTrue(firstSelected.has_value());
    assertTrue(firstSelected->index() == 0);
    assertTrue(project.selectedTracks(false).blockingCount() == 2);
    assertTrue(events->counter == 2, "Event count wrong");
    assertTrue(events->last == *third, "Track event wrong");
  });

  // Needs the first and third tracks still selected. Once the first is gone, one track is left and
  // the first selected one has index 2.
  addEventCheckingStep("Unselect track", [](const rx::Observable<bool>& testIsOver) {
    const Project project = currentProject();
    const Track track = getFirstTrack();
    auto events = recordEvents(Reaper::instance().trackSelectedChanged(), testIsOver);
    track.unselect();
    assertTrue(!track.isSelected(), "Track was not unselected");
    assertTrue(project.selectedTrackCount(false) == 1);
    const boost::optional<Track> firstSelected = project.firstSelectedTrack(false);
    assertTrue(firstSelected.has_value());
    assertTrue(firstSelected->index() == 2);
    assertTrue(project.selectedTracks(false).blockingCount() == 1);
    assertTrue(events->counter == 1, "Event count wrong");
    assertTrue(events->last == track, "Track event wrong");
  });

  // Records no events, so the observable stays unnamed; only the resulting state is checked.
  addEventCheckingStep("Select master track", [](const rx::Observable<bool>&) {
    const Project project = currentProject();
    const Track master = project.masterTrack();
    // The third track is still selected from the steps before; without this call it would be
    // counted beside the master and the expected 1 would be wrong.
    project.unselectAllTracks();
    // Selects through a newly fetched object, while the next check reads the one fetched earlier:
    // both have to stand for the same track.
    project.masterTrack().select();
    assertTrue(master.isSelected(), "Master track was not selected");
    assertTrue(project.selectedTrackCount(true) == 1);
    const boost::optional<Track> firstSelected = project.firstSelectedTrack(true);
    assertTrue(firstSelected.has_value());
    assertTrue(firstSelected->isMasterTrack());
    assertTrue(project.selectedTracks(true).blockingCount() == 1);
  });
}

}  // namespace kestrum
