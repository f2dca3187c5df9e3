#pragma once
// The driver of the simulated REAPER, for tests and the tessaron-sim program: runs main-loop cycles and audio
// blocks, makes user gestures (each announced to the surfaces as REAPER announces it), injects MIDI, and reads
// back what the system did: console, message boxes, sent MIDI, the API call log, the model's state.
// Main thread unless a function says otherwise.

#include "platform/win32/headless.h"
#include "sim/Host.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sim {

class Driver {
 public:
  // A fresh simulated REAPER: one empty project tab, nothing registered, default settings, no message boxes and
  // no application-data folder.
  void reset();

  // Main loop and audio.
  // One cycle: the window messages queued for the main thread (keys through the dialogs' keyboard handling), then
  // Run() on every registered surface, once.
  void runMainLoopCycle();
  void runMainLoopCycles(int count);
  void runAudioBlock(int length = 512);  // on the calling thread
  // Audio blocks on a thread of their own (concurrency tests); stop before the test ends.
  void startAudioThread(int blockLength = 512, std::chrono::microseconds period = std::chrono::microseconds(1000));
  void stopAudioThread();
  void setSampleRate(double sampleRate);
  std::int64_t audioBlocksRun();

  // Settings.
  void setVersion(const std::string& version);
  void setHostProductString(const std::string& product);
  const std::string& hostProductString();
  // The plug-in's call of REAPER after `calls` more returns the function's failure value (0, false, null or an
  // empty text) and does nothing, as REAPER answers a call it cannot carry out; one failure only. -1 cancels it.
  void failApiCallAfter(int calls);
  void withholdFunction(const std::string& name);
  void withholdAllFunctions(bool withhold);  // as when REAPER runs the plug-in bridged
  void setAppDataFolder(const std::string& folder);  // "" = no such folder
  void setExePath(const std::string& path);
  void setResourcePath(const std::string& path);
  void setGlobalAutomationOverride(int mode);
  void refuseRecArms(int count);  // the next `count` CSurf_OnRecArmChangeEx calls leave the arm unchanged
  void setPointerReuse(bool reuse);  // a new track gets the handle of the last deleted one
  void seedGuids(std::uint64_t seed);
  void setProjectInLoadSave(ReaProject* project);

  // Projects and tabs.
  ReaProject* currentProject();
  ReaProject* project(int tabIndex);
  int projectCount();
  ReaProject* openProjectTab();  // appended and made current, as REAPER's "new tab"
  void switchToProjectTab(int tabIndex);
  // Closes the tab and the plug-in instances of its project, inside the call.
  void closeProjectTab(int tabIndex);
  void setProjectFilePath(ReaProject* project, const std::string& path);
  bool isProjectDirty(ReaProject* project);
  // Saves the project as REAPER does: the "projectconfig" save callbacks run while GetCurrentProjectInLoadSave
  // names the project; gives the extension lines they wrote and clears the dirty flag.
  std::vector<std::string> saveProject(ReaProject* project);
  // Loads extension lines: the begin-load callbacks, then each line offered to the line callbacks until one
  // takes it; GetCurrentProjectInLoadSave names the project meanwhile.
  void loadProjectState(ReaProject* project, const std::vector<std::string>& lines);

  // Tracks: user gestures.
  MediaTrack* addTrack(const std::string& name = "", ReaProject* project = nullptr);  // appended
  MediaTrack* insertTrack(int index, const std::string& name = "", ReaProject* project = nullptr);
  // Deletes a normal track with its FX, closing the plug-in instances among them inside the call, as REAPER does.
  void removeTrack(MediaTrack* track);
  void moveTrack(MediaTrack* track, int newIndex);
  void renameTrack(MediaTrack* track, const std::string& name);
  void setTrackVolume(MediaTrack* track, double volume);
  void setTrackPan(MediaTrack* track, double pan);
  void setTrackMute(MediaTrack* track, bool mute);
  void setTrackSolo(MediaTrack* track, bool solo);
  void setTrackArm(MediaTrack* track, bool armed);
  void selectTrack(MediaTrack* track, bool selected);
  void setInputMonitoring(MediaTrack* track, int mode);
  void setRecordingInput(MediaTrack* track, int input);  // REAPER tells no surface about this
  void setAutoArm(MediaTrack* track, bool autoArm);
  void setAutomationMode(MediaTrack* track, int mode);
  void addEnvelope(MediaTrack* track, const std::string& name);
  // Automation playback: value changes announced without any touch.
  void playVolumeAutomation(MediaTrack* track, double volume);
  void playPanAutomation(MediaTrack* track, double pan);
  void playMuteAutomation(MediaTrack* track, bool mute);
  // The model's state of a live track, null when there is none.
  const SimTrack* trackState(MediaTrack* track);

  // Sends.
  int addSend(MediaTrack* source, MediaTrack* destination);
  void removeSend(MediaTrack* source, int index);
  void moveSend(MediaTrack* source, int from, int to);
  void setSendVolume(MediaTrack* source, int index, double volume);
  void setSendPan(MediaTrack* source, int index, double pan);

  // FX: user gestures, each announced as REAPER announces it (DriverFx.cpp). `fx` is REAPER's FX number (the
  // index, plus 0x1000000 for the input chain); a number that names no FX throws std::invalid_argument.
  int addFx(MediaTrack* track, const std::string& name, bool inputChain = false);  // appended; -1: unknown plug-in
  // The VST 2 module at `modulePath` (any on disk), added by the current VST host as an instance of its own, appended;
  // -1 when the plug-in gave no effect. Throws std::runtime_error for a file that is no loadable module.
  int addVstFx(MediaTrack* track, const std::string& modulePath, bool inputChain = false);
  // Unannounced (announce false), no surface learns of the change: one the wrapper must find out for itself. The
  // model's FX only: a plug-in instance behind it stays open (VstHost::removeInstance and TrackFX_Delete remove an
  // instance's FX as REAPER does, closing it).
  void removeFx(MediaTrack* track, int fx, bool announce = true);
  void moveFx(MediaTrack* track, int fx, int newIndex, bool announce = true);  // within its chain
  // Dragged to the end of another track's chain: the same FX (the same plug-in instance, GUID and values).
  void moveFxToTrack(MediaTrack* track, int fx, MediaTrack* destination, bool inputChain = false);
  // Moves the FX to the end of the track's other chain (input <-> normal), as dragging it there does; returns its
  // new FX number (0x1000000 added for the input chain).
  int moveFxToOtherChain(MediaTrack* track, int fx);
  void setFxEnabled(MediaTrack* track, int fx, bool enabled);
  // The user moves a parameter: it becomes the last touched one, then its change is announced.
  void touchFxParameter(MediaTrack* track, int fx, int param, double value);
  // The user focuses the FX's floating window (opened if needed): GetFocusedFX names the FX from then on.
  void focusFx(MediaTrack* track, int fx);
  void clearFxFocus();
  // The user opens the FX's floating window, as TrackFX_Show(track, fx, 3) does: a plug-in instance of the current
  // VST host shows its editor in it (VstHost::openEditor), and it becomes the active window. Gives the window.
  HWND showFxWindow(MediaTrack* track, int fx);
  // The FX's floating window while it is open, else null.
  HWND fxWindow(MediaTrack* track, int fx);
  // Closes the floating window, and the plug-in editor in it first.
  void closeFxWindow(MediaTrack* track, int fx);
  // A preset chosen in REAPER's own FX window; REAPER tells no surface about it.
  void selectFxPreset(MediaTrack* track, int fx, int preset);
  // What GetLastTouchedFX reports from now on, unchecked (track number 0 = master, n = the n-th track).
  void setLastTouchedFx(int trackNumber, int fx, int param);

  // Tempo and play rate of the current project.
  void setTempo(double bpm);
  void setPlayRate(double playRate);

  // Actions.
  void runAction(int command);  // as from the action list: command hooks, effect, post-command hooks
  // Registers a user's script as an action of the main section, as loading a script into the action list does, and
  // gives its command id; REAPER's functions reach it under "_" + name too. The script runs on the main thread
  // inside the call that runs the action.
  int registerScriptAction(const std::string& name, std::function<void()> script);
  // From now on each run of the action (stock or script) opens a modal dialog before its effect: while the dialog is
  // open, its message loop runs `cycles` main-loop cycles inside the call that runs the action (window messages,
  // then Run() on every surface, as REAPER's timers keep firing), each after `inCycle(i)`, i = 0..cycles-1 (what
  // happens meanwhile: MIDI arriving, the user deleting a track). `cycles` 0 makes the action plain again.
  void makeActionModal(int command, int cycles, std::function<void(int cycle)> inCycle = {});
  std::vector<ActionInvocation> actionInvocations();
  int acceleratorRegistrations(int command);
  int registeredHookCount();  // command, toggle and post-command hooks together

  // MIDI.
  void setMidiInput(int id, const std::string& name, bool present = true, bool open = true);
  void setMidiOutput(int id, const std::string& name, bool present = true, bool open = true);
  void removeMidiInput(int id);
  void removeMidiOutput(int id);
  void setVirtualKeyboardListed(bool listed);
  // Any thread: reaches the device's read buffer in the next audio block.
  void injectMidi(int input, const std::vector<unsigned char>& bytes, int frameOffset = 0);
  std::vector<SentMidiMessage> sentMidi(int output);
  void clearSentMidi();

  // Surfaces and registrations.
  int surfaceCount();
  int audioHookCount();
  int projectConfigCount();
  // Sends an Extended() notification with raw arguments to every surface.
  void sendExtended(int call, void* parm1, void* parm2, void* parm3);

  // Transcripts.
  std::string consoleText();
  std::vector<std::string> consoleMessages();
  std::vector<HeadlessMessageBox> messageBoxes();
  void queueMessageBoxAnswer(int answer);
  std::vector<ApiCall> calls();
  std::vector<ApiCall> calls(const std::string& function);
  int callCount(const std::string& function);
  // All calls since the log was last cleared, without copying the log.
  int callCount();
  std::vector<Misuse> misuses();
  void clearCallLog();

 private:
  Host& host() { return Host::instance(); }
  SimTrack& liveTrack(MediaTrack* track);
};

}  // namespace sim
