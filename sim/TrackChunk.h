#pragma once
// A track's state chunk as REAPER writes it ("<TRACK" ... ">", one unindented line per item, each ended by a line
// feed) and reads it back: tolerant of indentation, empty lines and missing lines; lines it does not interpret are
// kept and written back unchanged.

#include "sim/SimTrack.h"

#include <string>

namespace sim {

std::string writeTrackChunk(const SimTrack& track);

// Reads the chunk into `track` (its identity, GUID, sends and envelopes stay as they are). False, with the track
// untouched, when the text is no track chunk.
bool readTrackChunk(const std::string& text, SimTrack& track);

}  // namespace sim
