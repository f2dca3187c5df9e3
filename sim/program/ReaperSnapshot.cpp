/*
 * Reads the project through REAPER's API into a flat list of subject, property and display text,
 * and compares two such lists. Taking a snapshot walks the global values, then the master track
 * and the other tracks, each with its sends, normal FX and input FX. Values are stored as
 * formatted text, so a change too small to alter the text does not count as one. The labels built
 * here double as comparison keys, so changing their format changes what is matched between
 * snapshots.
 */
#include "sim/program/ReaperSnapshot.h"

#include "sim/Api.h"

#include <cmath>
#include <cstdio>
#include <map>

namespace sim {

namespace {

// REAPER numbers the FX of a track's input chain from this offset, so 0x1000000 is the first input
// FX and is labelled "input FX 1".
constexpr int inputChainFlag = 0x1000000;

std::string formatted(const char* pattern, double value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

// REAPER shows an amplitude factor as dB with two decimals; silence is "-inf".
std::string decibels(double volume) {
  // The test keeps zero and negative factors away from the logarithm; 0.5 gives 20 * log10(0.5),
  // shown as "-6.02 dB".
  return volume <= 0 ? std::string("-inf dB") : formatted("%.2f dB", 20 * std::log10(volume));
}

std::string panText(double pan) {
  char text[64] = {};
  mkpanstr(text, pan);
  return text;
}

// Any nonzero value reads as on, so a switch between two nonzero solo modes shows no change.
std::string onOff(double value) { return value != 0 ? "on" : "off"; }

void addTrack(std::vector<SnapshotItem>& items, MediaTrack* track) {
  const std::string subject = trackLabel(track);
  items.push_back({subject, "volume", decibels(GetMediaTrackInfo_Value(track, "D_VOL"))});
  items.push_back({subject, "pan", panText(GetMediaTrackInfo_Value(track, "D_PAN"))});
  items.push_back({subject, "mute", onOff(GetMediaTrackInfo_Value(track, "B_MUTE"))});
  items.push_back({subject, "solo", onOff(GetMediaTrackInfo_Value(track, "I_SOLO"))});
  // The master track stops here and gets no arm or selection item.
  if (track == GetMasterTrack(nullptr)) return;
  items.push_back({subject, "record arm", onOff(GetMediaTrackInfo_Value(track, "I_RECARM"))});
  items.push_back({subject, "selected", GetMediaTrackInfo_Value(track, "I_SELECTED") != 0 ? "yes" : "no"});
}

void addSends(std::vector<SnapshotItem>& items, MediaTrack* track) {
  // Category 0 selects the track's sends to other tracks, not its receives or hardware outputs.
  for (int send = 0; send < GetTrackNumSends(track, 0); ++send) {
    char name[256] = {};
    GetTrackSendName(track, send, name, sizeof name);
    double volume = 0;
    double pan = 0;
    GetTrackSendUIVolPan(track, send, &volume, &pan);
    // The send number keeps two sends to the same destination apart as keys.
    const std::string subject = trackLabel(track) + " send " + std::to_string(send + 1) + " to \"" + name + "\"";
    items.push_back({subject, "volume", decibels(volume)});
    items.push_back({subject, "pan", panText(pan)});
  }
}

void addFx(std::vector<SnapshotItem>& items, MediaTrack* track, int fx) {
  const std::string subject = trackLabel(track) + " " + fxLabel(track, fx);
  items.push_back({subject, "enabled", TrackFX_GetEnabled(track, fx) ? "yes" : "no"});
  int presetCount = 0;
  TrackFX_GetPresetIndex(track, fx, &presetCount);
  // An FX that reports no presets gets no preset item at all; one that has presets but a blank
  // current name shows "none".
  if (presetCount > 0) {
    char preset[256] = {};
    TrackFX_GetPreset(track, fx, preset, sizeof preset);
    items.push_back({subject, "preset", preset[0] ? "\"" + std::string(preset) + "\"" : "none"});
  }
  for (int param = 0; param < TrackFX_GetNumParams(track, fx); ++param) {
    char name[256] = {};
    char value[256] = {};
    TrackFX_GetParamName(track, fx, param, name, sizeof name);
    TrackFX_GetFormattedParamValue(track, fx, param, value, sizeof value);
    items.push_back({subject, name, value});
  }
}

}  // namespace

std::string trackLabel(MediaTrack* track) {
  if (track == GetMasterTrack(nullptr)) return "Master";
  const int number = static_cast<int>(GetMediaTrackInfo_Value(track, "IP_TRACKNUMBER"));
  // Passing null as the new value makes this call read the name instead of setting it.
  const char* name = static_cast<const char*>(GetSetMediaTrackInfo(track, "P_NAME", nullptr));
  return "Track " + std::to_string(number) + " \"" + (name ? name : "") + "\"";
}

std::string fxLabel(MediaTrack* track, int fx) {
  char name[256] = {};
  TrackFX_GetFXName(track, fx, name, sizeof name);
  const bool input = fx >= inputChainFlag;
  return std::string(input ? "input FX " : "FX ") + std::to_string((input ? fx - inputChainFlag : fx) + 1) + " \"" +
         name + "\"";
}

ReaperSnapshot ReaperSnapshot::take() {
  ReaperSnapshot snapshot;
  std::vector<SnapshotItem>& items = snapshot.items_;
  items.push_back({"Tempo", "", formatted("%.2f bpm", Master_GetTempo())});
  items.push_back({"Play rate", "", formatted("%.2fx", Master_GetPlayRate(nullptr))});
  std::vector<MediaTrack*> tracks = {GetMasterTrack(nullptr)};
  for (int i = 0; i < CountTracks(nullptr); ++i) tracks.push_back(GetTrack(nullptr, i));
  for (MediaTrack* track : tracks) {
    addTrack(items, track);
    addSends(items, track);
    for (int fx = 0; fx < TrackFX_GetCount(track); ++fx) addFx(items, track, fx);
    // Input FX are counted from 0 here and shifted by the offset, which the FX calls and the label
    // both expect.
    for (int fx = 0; fx < TrackFX_GetRecCount(track); ++fx) addFx(items, track, fx + inputChainFlag);
  }
  return snapshot;
}

std::vector<SnapshotChange> ReaperSnapshot::changesIn(const ReaperSnapshot& later) const {
  // The map points into this snapshot's own items, which stay unchanged during the call, so no
  // values are copied.
  std::map<std::pair<std::string, std::string>, const SnapshotItem*> before;
  for (const SnapshotItem& item : items_) before[{item.subject, item.property}] = &item;
  std::vector<SnapshotChange> changes;
  for (const SnapshotItem& item : later.items_) {
    // Matching goes by label, not by position. Renaming a track changes the subject of its items,
    // so they all come out as new, with an empty earlier value. Items found only in the earlier
    // snapshot, such as those of a removed track, are not reported.
    const auto found = before.find({item.subject, item.property});
    if (found == before.end()) {
      changes.push_back({item, ""});
    } else if (found->second->value != item.value) {
      changes.push_back({item, found->second->value});
    }
  }
  return changes;
}

}  // namespace sim
