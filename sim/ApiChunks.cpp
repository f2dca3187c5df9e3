// Track state chunks.
#include "sim/Api.h"
#include "sim/ApiSupport.h"
#include "sim/TrackChunk.h"
#include "sim/VstHost.h"

namespace sim {

bool GetTrackStateChunk(MediaTrack* track, char* strNeedBig, int strNeedBig_sz, bool isundoOptional) {
  Host& host = apiCall("GetTrackStateChunk", track, strNeedBig, strNeedBig_sz, isundoOptional);
  copyText("", strNeedBig, strNeedBig_sz);
  SimTrack* t = host.track(track, "GetTrackStateChunk");
  if (!t) return false;
  // REAPER asks every plug-in on the track for its state (effGetChunk) and writes it into the plug-in's FX block, as
  // it does when it saves the project: the chunk grows with the states, and each read costs their serialising.
  VstHost* vstHost = VstHost::current();
  const std::string text = vstHost ? vstHost->trackChunk(track) : writeTrackChunk(*t);
  if (static_cast<long long>(text.size()) + 1 > strNeedBig_sz) {
    // A cut chunk written back would lose the rest of the track; the caller gets nothing instead.
    host.log().misuse("GetTrackStateChunk", "the chunk is longer than the buffer");
    return false;
  }
  copyText(text, strNeedBig, strNeedBig_sz);
  return true;
}

bool SetTrackStateChunk(MediaTrack* track, const char* str, bool isundoOptional) {
  Host& host = apiCall("SetTrackStateChunk", track, str, isundoOptional);
  SimTrack* t = host.track(track, "SetTrackStateChunk");
  if (!t || !str) return false;
  const SimTrack before = *t;
  if (!readTrackChunk(str, *t)) {
    host.log().misuse("SetTrackStateChunk", "not a track chunk");
    return false;
  }
  host.announceChanges(before, *t);
  return true;
}

}  // namespace sim
