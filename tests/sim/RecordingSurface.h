/*
 * Turns each notification into one text and appends it to a shared list in the order of arrival,
 * so a test can compare the whole sequence or count entries. The track argument is dropped, so the
 * texts cannot tell which track a call was about.
 */
#pragma once
// A control surface that writes down every call REAPER makes to it, as short texts ("mute 1", "ext 0x10005").

#include "platform/reaper/reaper.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

class RecordingSurface : public IReaperControlSurface {
 public:
  const char* GetTypeString() override { return ""; }
  const char* GetDescString() override { return ""; }
  const char* GetConfigString() override { return ""; }
  void Run() override { calls.push_back("run"); }
  void SetTrackListChange() override { calls.push_back("tracklist"); }
  void SetSurfaceVolume(MediaTrack*, double volume) override { calls.push_back("volume " + number(volume)); }
  void SetSurfacePan(MediaTrack*, double pan) override { calls.push_back("pan " + number(pan)); }
  void SetSurfaceMute(MediaTrack*, bool mute) override { calls.push_back("mute " + std::to_string(mute)); }
  void SetSurfaceSelected(MediaTrack*, bool selected) override {
    calls.push_back("selected " + std::to_string(selected));
  }
  void SetSurfaceSolo(MediaTrack*, bool solo) override { calls.push_back("solo " + std::to_string(solo)); }
  void SetSurfaceRecArm(MediaTrack*, bool armed) override { calls.push_back("recarm " + std::to_string(armed)); }
  void SetTrackTitle(MediaTrack*, const char* title) override { calls.push_back(std::string("title ") + title); }
  // The three pointer arguments are not recorded, and the 0 returned is the same for every call
  // code.
  int Extended(int call, void*, void*, void*) override {
    char text[32];
    std::snprintf(text, sizeof text, "ext 0x%X", call);
    calls.push_back(text);
    return 0;
  }

  // Matches the whole text, so "mute 1" does not count "mute 0".
  int count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
  // Calls that start with the prefix, e.g. "title".
  int countStartingWith(const std::string& prefix) const {
    // rfind with position 0 tests only the start of the text, so a prefix found further along does
    // not count.
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                          [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
  }

  std::vector<std::string> calls;

 private:
  static std::string number(double value) {
    // Seventeen significant digits tell any two different doubles apart: 0.5 gives "0.5", but 0.1
    // gives "0.10000000000000001".
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
  }
};
