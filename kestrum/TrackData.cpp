/*
 * Reads a track's current state from REAPER, one attribute at a time, into a plain value that no
 * longer depends on the track pointer.
 */
#include "kestrum/TrackData.h"

#include <cstdint>

#include "kestrum/Track.h"

namespace kestrum {

namespace {

// Any non-zero value counts as set, so a solo value of 2 gives true just as 1 does.
bool flag(MediaTrack* mediaTrack, const char* key) { return GetMediaTrackInfo_Value(mediaTrack, key) != 0; }

int integer(MediaTrack* mediaTrack, const char* key) {
  return static_cast<int>(GetMediaTrackInfo_Value(mediaTrack, key));
}

}  // namespace

TrackData TrackData::capture(MediaTrack* mediaTrack) {
  TrackData data;
  data.volume = GetMediaTrackInfo_Value(mediaTrack, "D_VOL");
  data.pan = GetMediaTrackInfo_Value(mediaTrack, "D_PAN");
  data.selected = flag(mediaTrack, "I_SELECTED");
  data.mute = flag(mediaTrack, "B_MUTE");
  data.solo = flag(mediaTrack, "I_SOLO");
  data.recArm = flag(mediaTrack, "I_RECARM");
  data.trackNumber = readTrackNumber(mediaTrack);
  data.recMonitoringMode = integer(mediaTrack, "I_RECMON");
  data.recordingInput = integer(mediaTrack, "I_RECINPUT");
  // Throws std::logic_error when REAPER gives no GUID, so a caller never receives a partly filled
  // value.
  data.guid = Track::getMediaTrackGuid(mediaTrack);
  return data;
}

int TrackData::readTrackNumber(MediaTrack* mediaTrack) {
  // REAPER gives the number as the pointer value itself.
  void* number = GetSetMediaTrackInfo(mediaTrack, "IP_TRACKNUMBER", nullptr);
  return static_cast<int>(reinterpret_cast<std::intptr_t>(number));
}

}  // namespace kestrum
