#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <boost/optional.hpp>

#include "platform/reaper/reaper.h"
#include "platform/rx/rx.h"
#include "kestrum/Action.h"
#include "kestrum/Command.h"
#include "kestrum/Fx.h"
#include "kestrum/FxParameter.h"
#include "kestrum/Guid.h"
#include "kestrum/DeviceMidiReceivers.h"
#include "kestrum/IncomingMidiEvent.h"
#include "kestrum/MidiInputDevice.h"
#include "kestrum/MidiMessage.h"
#include "kestrum/MidiOutputDevice.h"
#include "kestrum/Parameter.h"
#include "kestrum/Project.h"
#include "kestrum/SampleCounter.h"
#include "kestrum/ProjectConfigHandler.h"
#include "kestrum/RegisteredAction.h"
#include "kestrum/Section.h"
#include "kestrum/Track.h"
#include "kestrum/TrackSend.h"

namespace kestrum {

class HelperControlSurface;

// The process-wide entry point to REAPER: it registers the wrapper's hooks (project configuration, command,
// toggle-state and post-command hooks, the audio hook), remembers REAPER's main thread, hands out REAPER's global
// things as the wrapper's values, forwards main-thread execution to the HelperControlSurface and hands out its
// change events.
//
// Created on first use of instance(), on REAPER's main thread, which becomes mainThreadId(), and only after REAPER's
// function table is complete; held by the SingletonHolder, which ends it after the HelperControlSurface, by
// destroyInstance() or when the module ends with an instance open. While it lives, instance() may be used from any
// thread. Unless said otherwise, operations call REAPER functions of the main thread and belong there; the
// registrations, the console, message boxes, the main window and the focus queries check it in Debug builds
// (MainThread.h).
class Reaper {
 public:
  using Task = std::function<void()>;

  // Lifecycle ------------------------------------------------------------------------------------------------
  static Reaper& instance();
  // Ends the surface first, then this object, which unregisters everything. Does nothing when there is no singleton.
  // Main thread.
  static void destroyInstance();
  // The HelperControlSurface, created (and registered with REAPER) when needed.
  HelperControlSurface& activateHelperControlSurface();

  Reaper(const Reaper&) = delete;
  Reaper& operator=(const Reaper&) = delete;
  ~Reaper();

  // Main-thread execution --------------------------------------------------------------------------------------
  // Any thread (the comparison of thread ids needs no lock).
  DWORD mainThreadId() const { return mainThreadId_; }
  // Runs the task in a later main-loop tick; unsubscribing the result before then cancels it. Any thread.
  rx::Subscription executeLaterInMainThread(Task task);
  // Queues the task without locking; fire and forget. Any thread.
  void executeLaterInMainThreadFast(Task task);
  // On the main thread runs the task at once (nothing to cancel); elsewhere as executeLaterInMainThread. Any thread.
  rx::Subscription executeWhenInMainThread(Task task);
  // Items scheduled on it run in a main-loop tick. Any thread.
  const rx::Scheduler& mainThreadScheduler();

  // Projects ---------------------------------------------------------------------------------------------------
  Project currentProject() const;
  // None when there is no open tab at that index.
  boost::optional<Project> projectByIndex(int index) const;
  int projectCount() const;
  // Cold: each subscription emits the open projects in tab order, then completes.
  rx::Observable<Project> projects() const;
  // The current project (taken now), then every other open project in tab order.
  rx::Observable<Project> projectsWithCurrentOneFirst() const;
  // Opens a new tab with an empty project and returns it (it is then the current project).
  Project createEmptyProjectInNewTab() const;

  // Actions ----------------------------------------------------------------------------------------------------
  Section mainSection() const;
  // Resolved on first use.
  Action actionByCommandName(std::string commandName) const;
  // Registers a main-section command under the name and returns its handle. The operation is required; an empty
  // toggleState makes a plain action. When REAPER refuses the name, nothing is registered, the console says so and
  // the handle (index 0) unregisters nothing.
  RegisteredAction registerAction(const std::string& commandName, const std::string& description,
                                  std::function<void()> operation, std::function<bool()> toggleState = {});
  // Every main-section action REAPER runs and reports afterwards; subscribers run inside REAPER's hook.
  rx::Observable<Action> actionInvoked() const { return actionInvoked_.observable(); }
  void registerProjectConfigHandler(ProjectConfigHandler handler);

  // FX ---------------------------------------------------------------------------------------------------------
  // REAPER's last touched FX parameter, of a track of the current project; none when REAPER names none or names a
  // track or FX that does not exist.
  boost::optional<FxParameter> lastTouchedFxParameter() const;
  // The FX of a normal chain whose window has the focus, looked for in every open project, the current one first;
  // none when no FX window has the focus.
  boost::optional<Fx> focusedFx() const;

  // MIDI -------------------------------------------------------------------------------------------------------
  MidiInputDevice midiInputDeviceById(int id) const { return MidiInputDevice(id); }
  MidiOutputDevice midiOutputDeviceById(int id) const { return MidiOutputDevice(id); }
  // Cold: the devices REAPER knows, by ascending id, then completes.
  rx::Observable<MidiInputDevice> midiInputDevices() const;
  rx::Observable<MidiOutputDevice> midiOutputDevices() const;
  // Every short message of every REAPER MIDI input but active sensing; emitted on REAPER's audio thread inside the
  // audio hook, where observers must neither block nor wait. Subscribing is thread-safe.
  rx::Observable<IncomingMidiEvent> incomingMidiEvents() const { return incomingMidiEvents_.observable(); }
  // Target is REAPER's mode (0: the virtual MIDI keyboard, whose messages come back on incomingMidiEvents).
  void stuffMidiMessage(int target, const MidiMessage& message) const;
  // Audio samples processed since this singleton was created. Any thread; written on the audio thread.
  std::int64_t sampleCounter() const { return SampleCounter::now() - samplesBeforeCreation_; }
  // The receivers the audio hook hands device MIDI to directly, apart from incomingMidiEvents (see
  // DeviceMidiReceivers for their threads).
  DeviceMidiReceivers& deviceMidiReceivers() { return deviceMidiReceivers_; }

  // Console, user interface and global values ------------------------------------------------------------------
  // The text is shown unchanged; callers end their lines themselves.
  void showConsoleMessage(const std::string& text) const;
  void clearConsole() const;
  // Type and result are REAPER's codes.
  int showMessageBox(const std::string& message, const std::string& title, int type) const;
  std::string version() const;
  Guid generateGuid() const;
  int globalAutomationOverride() const;
  HWND mainWindow() const;

  // Events of the HelperControlSurface (created on first use). Items arrive on the main thread. ----------------
  rx::Observable<bool> mainLoopTick();
  // See HelperControlSurface::mainLoopTickCount. Main thread.
  std::uint64_t mainLoopTickCount();
  // See HelperControlSurface::fxLayoutChangeCount. Main thread.
  std::uint64_t fxLayoutChangeCount();
  // Only switches after the subscription: unlike the surface's own stream, no current project first.
  rx::Observable<Project> projectSwitched();
  rx::Observable<Track> trackAdded();
  rx::Observable<Track> trackRemoved();
  rx::Observable<Project> tracksReordered();
  rx::Observable<Track> trackNameChanged();
  rx::Observable<Track> trackVolumeChanged();
  rx::Observable<Track> trackVolumeTouched();
  rx::Observable<Track> trackPanChanged();
  rx::Observable<Track> trackPanTouched();
  rx::Observable<Track> trackArmChanged();
  rx::Observable<Track> trackArmTouched();
  rx::Observable<Track> trackMuteChanged();
  rx::Observable<Track> trackMuteTouched();
  rx::Observable<Track> trackSoloChanged();
  rx::Observable<Track> trackSoloTouched();
  rx::Observable<Track> trackSelectedChanged();
  rx::Observable<Track> trackSelectedTouched();
  rx::Observable<Track> trackInputMonitoringChanged();
  rx::Observable<Track> trackInputChanged();
  rx::Observable<TrackSend> trackSendVolumeChanged();
  rx::Observable<TrackSend> trackSendVolumeTouched();
  rx::Observable<TrackSend> trackSendPanChanged();
  rx::Observable<TrackSend> trackSendPanTouched();
  rx::Observable<Fx> fxEnabledChanged();
  rx::Observable<Fx> fxEnabledTouched();
  rx::Observable<Fx> fxOpened();
  rx::Observable<Fx> fxClosed();
  rx::Observable<boost::optional<Fx>> fxFocused();
  rx::Observable<FxParameter> fxParameterValueChanged();
  rx::Observable<FxParameter> fxParameterTouched();
  rx::Observable<Fx> fxAdded();
  rx::Observable<Fx> fxRemoved();
  rx::Observable<Track> fxReordered();
  rx::Observable<bool> masterTempoChanged();
  rx::Observable<bool> masterTempoTouched();
  rx::Observable<bool> masterPlayrateChanged();
  rx::Observable<bool> masterPlayrateTouched();
  // See HelperControlSurface::reportsDropped.
  rx::Observable<bool> reportsDropped();
  // Each subscription gets Parameter objects of its own, which the receiver owns.
  rx::Observable<std::shared_ptr<Parameter>> parameterTouched();
  rx::Observable<std::shared_ptr<Parameter>> parameterValueChanged();

 private:
  friend class RegisteredAction;

  // The audio hook's record with a way back to its owner; REAPER hands the record to the hook.
  struct AudioHookRegistration {
    audio_hook_register_t record;
    Reaper* owner;
  };

  Reaper();

  // REAPER's callbacks. They reach the singleton through instance(), except the audio hook, which must not touch
  // the holder from the audio thread and uses its registration record instead.
  static bool readProjectConfigLine(const char* line, ProjectStateContext* context, bool isUndo,
                                    project_config_extension_t* registration);
  static void beginLoadProjectConfig(bool isUndo, project_config_extension_t* registration);
  static void writeProjectConfig(ProjectStateContext* context, bool isUndo, project_config_extension_t* registration);
  static bool runRegisteredCommand(int command, int flag);
  static int queryToggleState(int command);
  static void notifyActionInvoked(int command, int flag);
  static void processAudioBlock(bool isPost, int blockLength, double sampleRate, audio_hook_register_t* registration);
  // The hooks are boundaries: a failure is reported on the console and goes no further into REAPER.
  static void reportHookFailure(const char* hook, std::exception_ptr failure) noexcept;
  // REAPER ignores the removal of a registration it does not hold. Each removal is tried, whatever the others do.
  template <class Removal>
  static void tryToRemove(Removal remove) noexcept;
  void unregisterHooks() noexcept;
  // Takes back the accelerators of the commands still in the map, so that REAPER keeps no pointer into them.
  void unregisterCommands() noexcept;

  void readAudioBlock(int blockLength);
  void unregisterAction(int commandIndex);

  DWORD mainThreadId_;
  AudioHookRegistration audioHookRegistration_;
  project_config_extension_t projectConfigRegistration_;
  std::unordered_map<int, Command> commands_;
  std::vector<ProjectConfigHandler> projectConfigHandlers_;
  rx::Subject<IncomingMidiEvent> incomingMidiEvents_;
  rx::Subject<Action> actionInvoked_;
  DeviceMidiReceivers deviceMidiReceivers_;
  // The process-wide count when this singleton was made: its own count starts from there.
  const std::int64_t samplesBeforeCreation_;
  rx::UnhandledErrorHandler previousUnhandledErrorHandler_;
};

}  // namespace kestrum
