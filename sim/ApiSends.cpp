// Sends between tracks (category 0; receives are category -1).
#include "sim/Api.h"
#include "sim/ApiSupport.h"

#include <algorithm>

namespace sim {

namespace {

// Resolves a send for the functions below; null means the track was not resolved or the index is
// outside 0 to size - 1. The result points into the track's own list, so use it before sends are
// added or removed.
SimSend* sendAt(Host& host, MediaTrack* track, int index, const char* function) {
  SimTrack* t = host.track(track, function);
  if (!t) return nullptr;
  if (index < 0 || index >= static_cast<int>(t->sends.size())) {
    host.log().misuse(function, "no send at index " + std::to_string(index));
    return nullptr;
  }
  return &t->sends[index];
}

// The sends of the project that arrive at the track, in the order REAPER lists receives.
std::vector<std::pair<SimTrack*, SimSend*>> receivesOf(Host& host, MediaTrack* track) {
  std::vector<std::pair<SimTrack*, SimSend*>> receives;
  // A receive has no record of its own: it is another track's send that names this track as
  // destination, so the sends of all tracks in the project are scanned. If one track sends here
  // twice and another once, the list holds three pairs, two with the same source. Without a
  // project it is empty.
  if (SimProject* project = host.projectOf(track)) {
    for (SimTrack* source : project->allTracks()) {
      for (SimSend& send : source->sends) {
        if (send.destination == track) receives.emplace_back(source, &send);
      }
    }
  }
  return receives;
}

}  // namespace

int GetTrackNumSends(MediaTrack* tr, int category) {
  Host& host = apiCall("GetTrackNumSends", tr, category);
  SimTrack* t = host.track(tr, "GetTrackNumSends");
  if (!t) return 0;
  if (category == 0) return static_cast<int>(t->sends.size());
  if (category < 0) return static_cast<int>(receivesOf(host, tr).size());
  return 0;  // hardware outputs are not modelled
}

bool GetTrackSendName(MediaTrack* track, int send_index, char* buf, int buflen) {
  Host& host = apiCall("GetTrackSendName", track, send_index, buf, buflen);
  // Clearing the buffer first means a failed lookup leaves an empty string instead of old text.
  copyText("", buf, buflen);
  SimSend* send = sendAt(host, track, send_index, "GetTrackSendName");
  if (!send) return false;
  // The send stores only the destination's handle, so the name is looked up on each call. If the
  // handle can no longer be located, the name is empty but the result is still true, because the
  // send itself exists.
  SimTrack* destination = host.tabs().locate(send->destination).track;
  copyText(destination ? destination->name : "", buf, buflen);
  return true;
}

bool GetTrackSendUIVolPan(MediaTrack* track, int send_index, double* volumeOut, double* panOut) {
  Host& host = apiCall("GetTrackSendUIVolPan", track, send_index, volumeOut, panOut);
  SimSend* send = sendAt(host, track, send_index, "GetTrackSendUIVolPan");
  if (!send) return false;
  // Either output pointer may be null when the caller wants just one of the values.
  if (volumeOut) *volumeOut = send->volume;
  if (panOut) *panOut = send->pan;
  return true;
}

void* GetSetTrackSendInfo(MediaTrack* tr, int category, int sendidx, const char* parmname, void* setNewValue) {
  Host& host = apiCall("GetSetTrackSendInfo", tr, category, sendidx, parmname, setNewValue);
  const std::string key = parmname ? parmname : "";
  if (category < 0) {
    // Receives are read-only here: setNewValue is ignored, and a bad index or another key returns
    // null without a misuse entry, unlike the sends below.
    auto receives = receivesOf(host, tr);
    if (sendidx < 0 || sendidx >= static_cast<int>(receives.size())) return nullptr;
    if (key == "P_SRCTRACK") return receives[sendidx].first->handle;
    if (key == "P_DESTTRACK") return tr;
    return nullptr;
  }
  if (category != 0) return nullptr;
  SimSend* send = sendAt(host, tr, sendidx, "GetSetTrackSendInfo");
  if (!send) return nullptr;
  // The track keys return the handle itself, while D_VOL and D_PAN return the address of the
  // stored double.
  if (key == "P_DESTTRACK") return send->destination;
  if (key == "P_SRCTRACK") return tr;
  if (key == "D_VOL" || key == "D_PAN") {
    double& field = key == "D_VOL" ? send->volume : send->pan;
    // Writing comes before returning, so the caller sees the new value through the pointer. No
    // surface is told, unlike in the CSurf_ functions below.
    if (setNewValue) field = *static_cast<double*>(setNewValue);
    return &field;
  }
  host.log().misuse("GetSetTrackSendInfo", "unknown key " + key);
  return nullptr;
}

int CreateTrackSend(MediaTrack* tr, MediaTrack* desttrInOptional) {
  Host& host = apiCall("CreateTrackSend", tr, desttrInOptional);
  SimTrack* source = host.track(tr, "CreateTrackSend");
  if (!source) return -1;
  // Both ends must lie in the same project, because receivesOf scans only the receiving track's
  // project and would not find a send from another tab.
  if (!desttrInOptional || host.projectOf(desttrInOptional) != host.projectOf(tr)) {
    host.log().misuse("CreateTrackSend", "the destination is no track of the source's project");
    return -1;
  }
  source->sends.push_back(SimSend{desttrInOptional, 1.0, 0.0});
  // The new send is the last one, so a track's first send returns 0 and -1 stays free to mean
  // failure.
  return static_cast<int>(source->sends.size()) - 1;
}

double CSurf_OnSendVolumeChange(MediaTrack* trackid, int send_index, double volume, bool relative) {
  Host& host = apiCall("CSurf_OnSendVolumeChange", trackid, send_index, volume, relative);
  SimSend* send = sendAt(host, trackid, send_index, "CSurf_OnSendVolumeChange");
  if (!send) return volume;
  // A relative change is added to the stored volume and stops at 0: 0.3 with -0.5 gives 0, not
  // -0.2. An absolute volume is stored as given.
  send->volume = relative ? std::max(0.0, send->volume + volume) : volume;
  // The surfaces get addresses of local copies, so writing through them cannot alter the stored
  // send.
  int index = send_index;
  double value = send->volume;
  host.extended(CSURF_EXT_SETSENDVOLUME, trackid, &index, &value);
  return send->volume;
}

double CSurf_OnSendPanChange(MediaTrack* trackid, int send_index, double pan, bool relative) {
  Host& host = apiCall("CSurf_OnSendPanChange", trackid, send_index, pan, relative);
  SimSend* send = sendAt(host, trackid, send_index, "CSurf_OnSendPanChange");
  if (!send) return pan;
  // A relative pan is held within -1 to 1: 0.8 with 0.5 gives 1.0. An absolute pan is stored as
  // given.
  send->pan = relative ? std::max(-1.0, std::min(1.0, send->pan + pan)) : pan;
  int index = send_index;
  double value = send->pan;
  host.extended(CSURF_EXT_SETSENDPAN, trackid, &index, &value);
  return send->pan;
}

}  // namespace sim
