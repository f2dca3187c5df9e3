#pragma once

namespace tessaron {

// The kind of a source. The numbers are stored in the JSON "type" of a source and order the editor's source-type list,
// so they must never change.
enum class SourceType {
  CcValue = 0,
  NoteVelocity = 1,
  NoteNumber = 2,
  PitchWheel = 3,
  ChannelAfterTouch = 4,
  ProgramChange = 5,
  ParameterMessage = 6,
  PolyphonicAfterTouch = 7,
  MidiClockTempo = 8,
  MidiClockTransport = 9,
};

}  // namespace tessaron
