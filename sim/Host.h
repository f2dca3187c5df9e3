#pragma once
// The simulated REAPER as one process-wide object: settings, project tabs, surfaces, actions, MIDI devices, audio
// engine, console and call log, plus the behaviour that several API functions and driver gestures share (handle
// checks, selection with auto-arm, track-list announcements, undo restore). API functions reach it through
// Host::instance(); Driver is the face tests use.

#include "platform/reaper/reaper.h"
#include "sim/Actions.h"
#include "sim/AudioEngine.h"
#include "sim/CallLog.h"
#include "sim/Console.h"
#include "sim/FxSession.h"
#include "sim/GuidText.h"
#include "sim/MidiDevices.h"
#include "sim/ProjectTabs.h"
#include "sim/Settings.h"
#include "sim/Surfaces.h"

#include <memory>
#include <thread>
#include <vector>

namespace sim {

class Host {
 public:
  // The current simulated REAPER; created on first use. Main thread except where a function says otherwise.
  static Host& instance();
  // Replaces it by a fresh one: one empty project tab, nothing registered, default settings. Registrations of the
  // old one are forgotten without calling anybody.
  static void reset();

  Host();
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  Settings& settings() { return settings_; }
  CallLog& log() { return log_; }
  Console& console() { return console_; }
  ProjectTabs& tabs() { return tabs_; }
  Surfaces& surfaces() { return surfaces_; }
  Actions& actions() { return actions_; }
  MidiDevices& midi() { return midi_; }
  AudioEngine& audio() { return audio_; }
  GuidGenerator& guids() { return guids_; }
  FxSession& fxSession() { return fxSession_; }
  std::vector<project_config_extension_t*>& projectConfigs() { return projectConfigs_; }
  HWND mainWindow() const { return mainWindow_; }
  std::thread::id mainThread() const { return mainThread_; }

  // The live track behind a handle; logs a misuse by `function` (null, dead or unknown handle) and gives null.
  SimTrack* track(MediaTrack* handle, const char* function);
  // The live project (null = the current one); logs a misuse and gives null for a dead or unknown handle.
  SimProject* project(ReaProject* handle, const char* function);
  // The project holding a live track.
  SimProject* projectOf(MediaTrack* handle) { return tabs_.locate(handle).project; }

  // A new track with REAPER's defaults and a fresh GUID (not yet in a project).
  std::unique_ptr<SimTrack> newTrack();
  // Appends an empty project tab, makes it current and announces the track list.
  SimProject& openNewTab();

  // Surface announcements, each made synchronously on every surface but `ignore`.
  void announceTrackList();
  void announceTitle(SimTrack& track);
  void announceVolume(SimTrack& track, IReaperControlSurface* ignore = nullptr);
  void announcePan(SimTrack& track, IReaperControlSurface* ignore = nullptr);
  void announceMute(SimTrack& track, IReaperControlSurface* ignore = nullptr);
  void announceSolo(SimTrack& track, IReaperControlSurface* ignore = nullptr);
  void announceSelected(SimTrack& track);
  void announceArm(SimTrack& track);
  int extended(int call, void* parm1, void* parm2, void* parm3);
  // Announces, as REAPER would, every value that differs between `before` and the track's state now.
  void announceChanges(const SimTrack& before, SimTrack& track);

  // Selection with REAPER's auto-arm rule: an auto-arm track's record arm follows its selection.
  void setSelected(SimTrack& track, bool selected);
  // Sets the record arm directly; this takes the track out of auto-arm mode.
  void setArmed(SimTrack& track, bool armed);

  // Restores a project's modelled state (undo/redo), closes the instances whose FX it removed, and announces what
  // changed.
  void restore(SimProject& project, const ProjectSnapshot& state);
  // One step of the project's undo or redo history; false when there is none.
  bool undo(SimProject& project);
  bool redo(SimProject& project);

  // REAPER's removals. Each closes, inside the call, the plug-in instances whose FX went with it (effClose: the
  // plug-in's own code runs), then tells the surfaces.
  // A normal track with its FX: then its chains' change (for the deleted track) and the track list.
  void deleteTrack(MediaTrack* track);
  // One FX of a chain, with its floating window (TrackFX_Delete).
  void deleteFx(MediaTrack* track, int fxNumber);
  // Closes the tab, the current one moving to a neighbour (the last is replaced by an empty one).
  void closeTab(int idx);
  // Closes the tab's project and opens a new empty one in the same tab.
  void newProjectInTab(int idx);
  // The instances of the current VST host whose FX no open project holds any more.
  void closeInstancesWithoutFx();

 private:
  Settings settings_;
  CallLog log_;
  Console console_;
  ProjectTabs tabs_;
  Surfaces surfaces_;
  Actions actions_;
  MidiDevices midi_;
  AudioEngine audio_{midi_};
  GuidGenerator guids_;
  FxSession fxSession_;
  std::vector<project_config_extension_t*> projectConfigs_;
  HWND mainWindow_ = nullptr;
  std::thread::id mainThread_ = std::this_thread::get_id();
};

}  // namespace sim
