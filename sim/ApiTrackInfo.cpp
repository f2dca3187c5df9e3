// Track attributes by REAPER's info keys.
#include "sim/Api.h"
#include "sim/ApiSupport.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace sim {

namespace {

// 1-based number, -1 for the master, 0 when the track is unknown.
int trackNumber(Host& host, MediaTrack* handle) {
  // The handle is located across the tabs, so the number is the track's position in its own
  // project, even when another tab is current.
  ProjectTabs::Location where = host.tabs().locate(handle);
  if (!where.track) return 0;
  return where.track->isMaster ? -1 : where.project->indexOf(handle) + 1;
}

// Returns false for a key it does not know and leaves value as it was, so the caller can log the
// key and still return its own 0. Flags and integers are widened to double: a muted track reads as
// 1.
bool readValue(Host& host, SimTrack& t, const std::string& key, double& value) {
  if (key == "D_VOL") value = t.volume;
  else if (key == "D_PAN") value = t.pan;
  else if (key == "B_MUTE") value = t.muted ? 1 : 0;
  else if (key == "I_SOLO") value = t.solo;
  else if (key == "I_SELECTED") value = t.selected;
  else if (key == "I_RECARM") value = t.armed;
  else if (key == "I_RECMON") value = t.inputMonitoring;
  else if (key == "I_RECINPUT") value = t.recordingInput;
  else if (key == "I_AUTOMODE") value = t.automationMode;
  else if (key == "IP_TRACKNUMBER") value = trackNumber(host, t.handle);
  else return false;
  return true;
}

}  // namespace

double GetMediaTrackInfo_Value(MediaTrack* tr, const char* parmname) {
  Host& host = apiCall("GetMediaTrackInfo_Value", tr, parmname);
  SimTrack* t = host.track(tr, "GetMediaTrackInfo_Value");
  double value = 0;
  // Testing t first means an unresolved track returns 0 without a complaint about the key.
  if (t && !readValue(host, *t, parmname ? parmname : "", value)) {
    host.log().misuse("GetMediaTrackInfo_Value", std::string("unknown key ") + (parmname ? parmname : "null"));
  }
  return value;
}

// Writes the track's fields directly. I_SELECTED therefore changes only the flag and does not pass
// through host.setSelected, as SetTrackSelected does.
bool SetMediaTrackInfo_Value(MediaTrack* tr, const char* parmname, double newvalue) {
  Host& host = apiCall("SetMediaTrackInfo_Value", tr, parmname, newvalue);
  SimTrack* t = host.track(tr, "SetMediaTrackInfo_Value");
  if (!t) return false;
  // Like REAPER, these setters tell no surface; callers announce the change themselves.
  const std::string key = parmname ? parmname : "";
  // Integer keys take the value cut towards zero: 2.9 becomes 2, and 0.5 for I_SELECTED deselects.
  // B_MUTE tests the double itself, so 0.5 mutes. The conversion runs before the key is examined,
  // so newvalue must fit an int whatever the key.
  const int number = static_cast<int>(newvalue);
  if (key == "D_VOL") t->volume = newvalue;
  else if (key == "D_PAN") t->pan = newvalue;
  else if (key == "B_MUTE") t->muted = newvalue != 0;
  else if (key == "I_SOLO") t->solo = number;
  else if (key == "I_SELECTED") t->selected = number != 0;
  else if (key == "I_RECARM") t->armed = number != 0;
  else if (key == "I_RECMON") t->inputMonitoring = number;
  else if (key == "I_RECINPUT") t->recordingInput = number;
  else if (key == "I_AUTOMODE") t->automationMode = number;
  else {
    // IP_TRACKNUMBER can be read but ends up here, because it is derived from the track's position
    // and has no field to write.
    host.log().misuse("SetMediaTrackInfo_Value", "unknown or read-only key " + key);
    return false;
  }
  return true;
}

// Reads when setNewValue is null, otherwise writes first and then returns as for a read.
// setNewValue must point to the key's own type: int for I_SOLO, bool for B_MUTE, double for D_VOL,
// and for P_NAME the NUL-terminated characters themselves. Field keys return an address inside the
// track, so it is valid only as long as the track is.
void* GetSetMediaTrackInfo(MediaTrack* tr, const char* parmname, void* setNewValue) {
  Host& host = apiCall("GetSetMediaTrackInfo", tr, parmname, setNewValue);
  SimTrack* t = host.track(tr, "GetSetMediaTrackInfo");
  if (!t) return nullptr;
  const std::string key = parmname ? parmname : "";
  auto intField = [&](int& field) -> void* {
    if (setNewValue) field = *static_cast<int*>(setNewValue);
    return &field;
  };
  if (key == "P_NAME") {
    if (setNewValue) {
      t->name = static_cast<const char*>(setNewValue);
      // The announcement follows the store so that it finds the new name. P_NAME is the one key in
      // this function that announces a change.
      host.announceTitle(*t);
    }
    // The const is cast away only to fit the return type: callers must not write through this
    // pointer, and the next rename can invalidate it.
    return const_cast<char*>(t->name.c_str());
  }
  if (key == "GUID") {
    if (setNewValue) t->guid = *static_cast<GUID*>(setNewValue);
    return &t->guid;
  }
  if (key == "P_PROJECT") return host.projectOf(tr)->handle();
  // The number itself is packed into the pointer, with no storage behind it: the second track
  // gives 2 and the master -1. Callers must cast it back to an integer and never dereference it.
  if (key == "IP_TRACKNUMBER") return reinterpret_cast<void*>(static_cast<std::intptr_t>(trackNumber(host, tr)));
  if (key == "I_RECMON") return intField(t->inputMonitoring);
  if (key == "I_RECINPUT") return intField(t->recordingInput);
  if (key == "I_SOLO") return intField(t->solo);
  if (key == "I_SELECTED") return intField(t->selected);
  if (key == "I_RECARM") return intField(t->armed);
  if (key == "I_AUTOMODE") return intField(t->automationMode);
  if (key == "B_MUTE") {
    if (setNewValue) t->muted = *static_cast<bool*>(setNewValue);
    return &t->muted;
  }
  if (key == "D_VOL") {
    if (setNewValue) t->volume = *static_cast<double*>(setNewValue);
    return &t->volume;
  }
  if (key == "D_PAN") {
    if (setNewValue) t->pan = *static_cast<double*>(setNewValue);
    return &t->pan;
  }
  host.log().misuse("GetSetMediaTrackInfo", "unknown key " + key);
  return nullptr;
}

bool GetTrackUIVolPan(MediaTrack* track, double* volumeOut, double* panOut) {
  Host& host = apiCall("GetTrackUIVolPan", track, volumeOut, panOut);
  SimTrack* t = host.track(track, "GetTrackUIVolPan");
  if (!t) return false;
  if (volumeOut) *volumeOut = t->volume;
  if (panOut) *panOut = t->pan;
  return true;
}

}  // namespace sim
