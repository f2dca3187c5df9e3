/*
 * Connects the plug-in to REAPER: the constructor registers static callbacks for commands, toggle
 * states, invoked actions, project state and audio blocks, and the destructor takes them back. The
 * callbacks for commands, actions and project state find the one object through instance(), the
 * audio callback through the owner pointer stored beside its registration. Exceptions from
 * handlers are caught in the callbacks, so they do not reach REAPER's code. Registered actions
 * live in commands_, keyed by REAPER's command index, which the command and toggle callbacks look
 * up. Main-thread tasks and the event streams at the end are passed on to HelperControlSurface.
 */
#include "kestrum/Reaper.h"

#include <utility>

#include "kestrum/FailureReporting.h"
#include "kestrum/HelperControlSurface.h"
#include "kestrum/MainThread.h"
#include "kestrum/ReaperCallbackScope.h"
#include "kestrum/SingletonHolder.h"
#include "platform/realtime/AudioThread.h"

namespace kestrum {

namespace {

// REAPER's registration calls take callbacks as untyped pointers.
template <class Function>
void* untyped(Function* function) {
  return reinterpret_cast<void*>(function);
}

// Cold enumeration of the device ids below `count` whose device REAPER knows.
template <class Device>
rx::Observable<Device> availableDevices(int (*count)()) {
  // The function pointer is kept and called on each subscription, so the count is fresh every
  // time. Ids may have gaps: with a count of 3 and device 1 unavailable, 0 and 2 are emitted.
  return rx::Observable<Device>::create([count](rx::Subscriber<Device> subscriber) {
    const int deviceCount = count();
    for (int id = 0; id < deviceCount && subscriber.isSubscribed(); ++id) {
      const Device device(id);
      if (device.isAvailable()) {
        subscriber.onNext(device);
      }
    }
    subscriber.onCompleted();
  });
}

}  // namespace

// Lifecycle ----------------------------------------------------------------------------------------------------

Reaper& Reaper::instance() {
  if (Reaper* live = SingletonHolder::reaper()) {
    return *live;
  }
  // Held only once fully built, so the hooks it registers never meet a half-built singleton.
  return SingletonHolder::hold(std::unique_ptr<Reaper>(new Reaper()));
}

void Reaper::destroyInstance() {
  expectMainThread("Reaper::destroyInstance");
  SingletonHolder::end(SingletonEnd::destroyed);
}

HelperControlSurface& Reaper::activateHelperControlSurface() {
  expectMainThread("Reaper::activateHelperControlSurface");
  return HelperControlSurface::instance();
}

// The thread that runs this constructor is taken for REAPER's main thread, so the first call of
// instance() has to come from there; executeWhenInMainThread compares against the id kept here.
Reaper::Reaper()
    : mainThreadId_(GetCurrentThreadId()),
      audioHookRegistration_(),
      projectConfigRegistration_(),
      samplesBeforeCreation_(SampleCounter::now()),
      previousUnhandledErrorHandler_(routeUnhandledStreamErrorsToConsole()) {
  recordMainThread();
  // The records are filled in before anything is registered, because REAPER may call back as soon
  // as it has their addresses. It keeps the addresses, so both records are members that live until
  // unregisterHooks.
  projectConfigRegistration_.ProcessExtensionLine = &Reaper::readProjectConfigLine;
  projectConfigRegistration_.SaveExtensionConfig = &Reaper::writeProjectConfig;
  projectConfigRegistration_.BeginLoadProjectState = &Reaper::beginLoadProjectConfig;
  audioHookRegistration_.record.OnAudioBuffer = &Reaper::processAudioBlock;
  audioHookRegistration_.owner = this;
  // A registration that fails leaves none of the others behind: no destructor runs for a failed construction.
  try {
    plugin_register("projectconfig", &projectConfigRegistration_);
    plugin_register("hookcommand", untyped(&Reaper::runRegisteredCommand));
    plugin_register("toggleaction", untyped(&Reaper::queryToggleState));
    plugin_register("hookpostcommand", untyped(&Reaper::notifyActionInvoked));
    Audio_RegHardwareHook(true, &audioHookRegistration_.record);
  } catch (...) {
    // All removals are attempted, including those of hooks the failed registration never got to.
    // The error handler was already replaced in the initializer list, so it has to be put back
    // here as well.
    unregisterHooks();
    rx::setUnhandledErrorHandler(std::move(previousUnhandledErrorHandler_));
    throw;
  }
}

Reaper::~Reaper() {
  // The surface has gone before (SingletonHolder).
  unregisterHooks();
  // The hooks go first, so that REAPER no longer calls runRegisteredCommand or queryToggleState
  // while the commands are being taken apart.
  unregisterCommands();
  rx::setUnhandledErrorHandler(std::move(previousUnhandledErrorHandler_));
}

// Each removal gets its own try block, so one that fails is reported and the next still runs. The
// destructor and the noexcept callers depend on that: an exception leaving here would end the
// process.
template <class Removal>
void Reaper::tryToRemove(Removal remove) noexcept {
  try {
    remove();
  } catch (...) {
    reportHookFailure("removal", std::current_exception());
  }
}

void Reaper::unregisterHooks() noexcept {
  // The order is the reverse of the constructor's. For plugin_register, each name is the
  // registered one with a leading minus and needs the same pointer as before, since REAPER finds
  // the entry by it.
  tryToRemove([this] { Audio_RegHardwareHook(false, &audioHookRegistration_.record); });
  tryToRemove([] { plugin_register("-hookpostcommand", untyped(&Reaper::notifyActionInvoked)); });
  tryToRemove([] { plugin_register("-toggleaction", untyped(&Reaper::queryToggleState)); });
  tryToRemove([] { plugin_register("-hookcommand", untyped(&Reaper::runRegisteredCommand)); });
  tryToRemove([this] { plugin_register("-projectconfig", &projectConfigRegistration_); });
}

void Reaper::unregisterCommands() noexcept {
  // The plug-in takes its actions back before its last instance's close ends this object; when the module ends with
  // an instance open nobody does, and REAPER would keep pointing into the commands freed here.
  for (auto& entry : commands_) {
    tryToRemove([&entry] { entry.second.unregisterAccelerator(); });
  }
}

// Main-thread execution ------------------------------------------------------------------------------------------

rx::Subscription Reaper::executeLaterInMainThread(Task task) {
  return HelperControlSurface::instance().executeLaterInMainThread(std::move(task));
}

void Reaper::executeLaterInMainThreadFast(Task task) {
  HelperControlSurface::instance().executeLaterInMainThreadFast(std::move(task));
}

rx::Subscription Reaper::executeWhenInMainThread(Task task) {
  // On the main thread the task runs before this returns and its exceptions reach the caller. The
  // empty subscription has nothing to cancel; from another thread the returned one belongs to the
  // queued task.
  if (GetCurrentThreadId() == mainThreadId_) {
    task();
    return rx::Subscription();
  }
  return executeLaterInMainThread(std::move(task));
}

const rx::Scheduler& Reaper::mainThreadScheduler() { return HelperControlSurface::instance().mainThreadScheduler(); }

// Projects ------------------------------------------------------------------------------------------------------

Project Reaper::currentProject() const { return Project(EnumProjects(-1, nullptr, 0)); }

boost::optional<Project> Reaper::projectByIndex(int index) const {
  ReaProject* reaProject = EnumProjects(index, nullptr, 0);
  if (reaProject == nullptr) {
    return boost::none;
  }
  return Project(reaProject);
}

int Reaper::projectCount() const {
  int count = 0;
  // EnumProjects has no count to ask for, so positions are tried until the first null; with three
  // tabs, position 3 ends the loop and 3 is returned.
  while (EnumProjects(count, nullptr, 0) != nullptr) {
    ++count;
  }
  return count;
}

rx::Observable<Project> Reaper::projects() const {
  return rx::Observable<Project>::create([](rx::Subscriber<Project> subscriber) {
    for (int i = 0; subscriber.isSubscribed(); ++i) {
      ReaProject* reaProject = EnumProjects(i, nullptr, 0);
      if (reaProject == nullptr) {
        break;
      }
      subscriber.onNext(Project(reaProject));
    }
    subscriber.onCompleted();
  });
}

namespace {

// REAPER's track number in FX queries: 0 is the master track, n the track at index n - 1.
boost::optional<Track> trackByFxQueryNumber(const Project& project, int trackNumber) {
  if (trackNumber == 0) {
    return project.masterTrack();
  }
  return project.trackByIndex(trackNumber - 1);
}

}  // namespace

boost::optional<FxParameter> Reaper::lastTouchedFxParameter() const {
  expectMainThread("Reaper::lastTouchedFxParameter");
  int trackNumber = 0;
  int fxNumber = 0;
  int parameterIndex = 0;
  if (!GetLastTouchedFX(&trackNumber, &fxNumber, &parameterIndex)) {
    return boost::none;
  }
  const Project project = currentProject();
  // The number counts from 1, with 0 for the master track: in a project with three tracks 0 and 3
  // pass (-1 and 2 are below 3) and 4 is refused. For an item's FX REAPER puts the item number in
  // the upper 16 bits, which makes the number too large and ends here too.
  if (trackNumber - 1 >= project.trackCount()) {
    return boost::none;
  }
  const boost::optional<Track> track = trackByFxQueryNumber(project, trackNumber);
  if (!track) {
    return boost::none;
  }
  const boost::optional<Fx> fx = track->fxByQueryIndex(fxNumber);
  if (!fx) {
    return boost::none;
  }
  return fx->parameterByIndex(parameterIndex);
}

boost::optional<Fx> Reaper::focusedFx() const {
  expectMainThread("Reaper::focusedFx");
  int trackNumber = 0;
  int itemNumber = 0;
  int fxNumber = 0;
  // 1: the window of a track's FX (2 would be an item's FX).
  if (GetFocusedFX(&trackNumber, &itemNumber, &fxNumber) != 1) {
    return boost::none;
  }
  boost::optional<Fx> focused;
  // GetFocusedFX names track and FX but no project, so the same numbers are tried in each open
  // project until an FX there says its window has focus. The lambda writes to locals by reference,
  // which works because the projects are emitted before subscribe returns; once one is found, the
  // rest are passed over by the early return.
  projectsWithCurrentOneFirst().subscribe([&](const Project& project) {
    if (focused) {
      return;
    }
    const boost::optional<Track> track = trackByFxQueryNumber(project, trackNumber);
    if (!track) {
      return;
    }
    const boost::optional<Fx> fx = track->normalFxChain().fxByIndex(fxNumber);
    if (fx && fx->windowHasFocus()) {
      focused = fx;
    }
  });
  return focused;
}

rx::Observable<Project> Reaper::projectsWithCurrentOneFirst() const {
  const Project current = currentProject();
  const rx::Observable<Project> all = projects();
  return rx::Observable<Project>::create([current, all](rx::Subscriber<Project> subscriber) {
    // Tabs A, B and C with B current come out as B, A, C. The filter drops the second B, and the
    // completion comes from the inner stream, so none is sent here.
    subscriber.onNext(current);
    all.filter([current](const Project& project) { return project != current; }).subscribe(subscriber);
  });
}

Project Reaper::createEmptyProjectInNewTab() const {
  expectMainThread("Reaper::createEmptyProjectInNewTab");
  mainSection().actionByCommandId(41929).invoke(boost::none);
  return currentProject();
}

// Actions -------------------------------------------------------------------------------------------------------

Section Reaper::mainSection() const { return Section(SectionFromUniqueID(0)); }

Action Reaper::actionByCommandName(std::string commandName) const { return Action(std::move(commandName)); }

RegisteredAction Reaper::registerAction(const std::string& commandName, const std::string& description,
                                        std::function<void()> operation, std::function<bool()> toggleState) {
  expectMainThread("Reaper::registerAction");
  // For command_id, REAPER returns the index it assigns to the name, and the same name yields the
  // same index again, so a repeated registration meets the existing entry below. The const_cast is
  // needed only because plugin_register takes an untyped non-const pointer.
  const int commandIndex = plugin_register("command_id", const_cast<char*>(commandName.c_str()));
  if (commandIndex == 0) {
    // REAPER's refusal: index 0 names no command, and an accelerator for it would stand for nothing.
    showConsoleMessage("Could not register the action \"" + commandName + "\": REAPER refused its name.\n");
    return RegisteredAction(0);
  }
  // A command already registered under this index stays; the new one is dropped.
  auto entry = commands_.try_emplace(commandIndex, commandIndex, description, std::move(operation),
                                     std::move(toggleState));
  // Registration is done on the command inside the map and not on a local one, because REAPER
  // keeps a pointer into it.
  entry.first->second.registerAccelerator();
  return RegisteredAction(commandIndex);
}

void Reaper::unregisterAction(int commandIndex) {
  auto entry = commands_.find(commandIndex);
  // An unknown index is ignored, which covers the 0 of a refused registration and a second
  // unregister of the same action.
  if (entry == commands_.end()) {
    return;
  }
  try {
    entry->second.unregisterAccelerator();
  } catch (...) {
    // REAPER may still point into the command: it stays where it is, alive, for the rest of the process.
    static std::vector<decltype(commands_)::node_type> stillKnownToReaper;
    // extract hands over the map node itself, so the command keeps its address, and the index is
    // free for a later registration.
    stillKnownToReaper.push_back(commands_.extract(entry));
    throw;
  }
  commands_.erase(entry);
}

void RegisteredAction::unregister() const { Reaper::instance().unregisterAction(commandIndex_); }

void Reaper::registerProjectConfigHandler(ProjectConfigHandler handler) {
  expectMainThread("Reaper::registerProjectConfigHandler");
  projectConfigHandlers_.push_back(std::move(handler));
}

namespace {

// The report of an action's failure, from inside the handler that caught it: describing the failure allocates, and
// a failure of that may not reach REAPER either, so a fixed text is counted instead (shown at the next tick).
void reportActionFailure(const char* what, const std::string& description, std::exception_ptr failure) noexcept {
  try {
    // The first part ends with an opening quote that is closed here: for an action described as
    // Play the text reads Error in action "Play".
    reportFailure(what + description + "\"", std::move(failure));
  } catch (...) {
    countRealTimeFailure("Error in an action (not described: its report failed)");
  }
}

}  // namespace

bool Reaper::runRegisteredCommand(int command, int /*flag*/) {
  // The command may close the last instance, whose teardown would destroy this singleton (and the command) under
  // the hook: it waits until the hook returns.
  const ReaperCallbackScope scope;
  Reaper& reaper = instance();
  auto entry = reaper.commands_.find(command);
  if (entry == reaper.commands_.end()) {
    // False tells REAPER that the command is not one of ours, so it goes on looking for a handler.
    // A command that throws still counts as handled and gives true.
    return false;
  }
  // Nothing may escape into REAPER: it would end the process.
  try {
    entry->second.execute();
  } catch (...) {
    reportActionFailure("Error in action \"", entry->second.description(), std::current_exception());
  }
  return true;
}

int Reaper::queryToggleState(int command) {
  Reaper& reaper = instance();
  auto entry = reaper.commands_.find(command);
  if (entry == reaper.commands_.end() || !entry->second.hasToggleState()) {
    // REAPER reads -1 as not having a state from here, which holds for unknown commands and plain
    // ones alike; on and off are 1 and 0.
    return -1;
  }
  try {
    return entry->second.isOn() ? 1 : 0;
  } catch (...) {
    reportActionFailure("Error in the state of action \"", entry->second.description(), std::current_exception());
    return -1;
  }
}

void Reaper::notifyActionInvoked(int command, int /*flag*/) {
  try {
    Reaper& reaper = instance();
    // REAPER calls this for actions from anywhere, not only ours, so the Action object is built
    // only when somebody listens.
    if (reaper.actionInvoked_.hasObservers()) {
      reaper.actionInvoked_.onNext(Action(reaper.mainSection(), command));
    }
  } catch (...) {
    reportHookFailure("hookpostcommand", std::current_exception());
  }
}

void Reaper::reportHookFailure(const char* hook, std::exception_ptr failure) noexcept {
  // Building the text allocates and may throw. This runs inside catch blocks of callbacks and
  // removals that may let nothing out, so a failure of the report itself is dropped.
  try {
    reportFailure(std::string("Error in the hook ") + hook, failure);
  } catch (...) {
  }
}

bool Reaper::readProjectConfigLine(const char* line, ProjectStateContext* context, bool isUndo,
                                   project_config_extension_t* registration) {
  try {
    for (const ProjectConfigHandler& handler : instance().projectConfigHandlers_) {
      if (handler.processLine(line, context, isUndo, registration)) {
        return true;
      }
    }
  } catch (...) {
    reportHookFailure("projectconfig", std::current_exception());
  }
  return false;
}

void Reaper::beginLoadProjectConfig(bool isUndo, project_config_extension_t* registration) {
  try {
    for (const ProjectConfigHandler& handler : instance().projectConfigHandlers_) {
      handler.beginLoad(isUndo, registration);
    }
  } catch (...) {
    reportHookFailure("projectconfig", std::current_exception());
  }
}

void Reaper::writeProjectConfig(ProjectStateContext* context, bool isUndo, project_config_extension_t* registration) {
  try {
    for (const ProjectConfigHandler& handler : instance().projectConfigHandlers_) {
      handler.save(context, isUndo, registration);
    }
  } catch (...) {
    reportHookFailure("projectconfig", std::current_exception());
  }
}

// MIDI ----------------------------------------------------------------------------------------------------------

rx::Observable<MidiInputDevice> Reaper::midiInputDevices() const {
  return availableDevices<MidiInputDevice>(GetMaxMidiInputs);
}

rx::Observable<MidiOutputDevice> Reaper::midiOutputDevices() const {
  return availableDevices<MidiOutputDevice>(GetMaxMidiOutputs);
}

void Reaper::stuffMidiMessage(int target, const MidiMessage& message) const {
  StuffMIDIMessage(target, message.statusByte(), message.dataByte1(), message.dataByte2());
}

void Reaper::processAudioBlock(bool isPost, int blockLength, double /*sampleRate*/,
                               audio_hook_register_t* registration) {
  // REAPER calls the hook twice for each block, before and after its own processing. Only the
  // first call is used; otherwise MIDI would be read and samples counted twice.
  if (isPost) {
    return;
  }
  const rt::AudioThreadScope audioThread;
  // Audio thread: the failure is counted, not described (that would allocate).
  try {
    // REAPER passes back the address of the record it was given. The cast to the enclosing
    // AudioHookRegistration relies on record being its first member, so that both share one
    // address; another member put before it would break this.
    reinterpret_cast<AudioHookRegistration*>(registration)->owner->readAudioBlock(blockLength);
  } catch (...) {
    countRealTimeFailure("Error in REAPER's audio hook");
  }
}

void Reaper::readAudioBlock(int blockLength) {
  // Nothing is read while nobody listens; observers and receivers may come and go on other threads meanwhile.
  const auto listening = [this] { return incomingMidiEvents_.hasObservers() || !deviceMidiReceivers_.empty(); };
  if (!listening()) {
    // The sample count goes on without listeners, so positions taken later still match the audio
    // that has passed.
    SampleCounter::advance(blockLength);
    return;
  }
  // REAPER's own work in its functions is not ours to audit (see rt::HostCallScope).
  const int deviceCount = [] {
    const rt::HostCallScope reaper;
    return GetMaxMidiInputs();
  }();
  // listening() is asked again for each device and each event, so reading stops soon after the
  // last listener leaves.
  for (int device = 0; listening() && device < deviceCount; ++device) {
    MIDI_eventlist* events = [device]() -> MIDI_eventlist* {
      const rt::HostCallScope reaper;
      midi_Input* input = GetMidiInput(device);
      return input != nullptr ? input->GetReadBuf() : nullptr;
    }();
    if (events == nullptr) {
      continue;
    }
    // EnumItems moves position past the event it returns, so it has to start at 0 for each device
    // and be left alone in the loop.
    int position = 0;
    while (listening()) {
      const MIDI_event_t* event = [events, &position] {
        const rt::HostCallScope reaper;
        return events->EnumItems(&position);
      }();
      if (event == nullptr) {
        break;
      }
      const MidiMessage message(*event);
      // Active sensing only says that a device is alive.
      if (message.statusByte() == 0xFE) {
        continue;
      }
      const IncomingMidiEvent incoming(MidiInputDevice(device), message);
      deviceMidiReceivers_.deliver(incoming);
      if (incomingMidiEvents_.hasObservers()) {
        // The stream's observers are other code, with their own promises (they may post to the main thread).
        const rt::ExemptScope observers;
        incomingMidiEvents_.onNext(incoming);
      }
    }
  }
  // Advanced only after the events were delivered, so code that reads the counter while handling
  // one sees the count as it stood at the start of the block.
  SampleCounter::advance(blockLength);
}

// Console, user interface and global values -----------------------------------------------------------------------

void Reaper::showConsoleMessage(const std::string& text) const {
  expectMainThread("Reaper::showConsoleMessage");
  ShowConsoleMsg(text.c_str());
}

void Reaper::clearConsole() const {
  expectMainThread("Reaper::clearConsole");
  ClearConsole();
}

int Reaper::showMessageBox(const std::string& message, const std::string& title, int type) const {
  expectMainThread("Reaper::showMessageBox");
  return ShowMessageBox(message.c_str(), title.c_str(), type);
}

std::string Reaper::version() const { return GetAppVersion(); }

Guid Reaper::generateGuid() const {
  GUID guid;
  genGuid(&guid);
  return Guid(guid);
}

int Reaper::globalAutomationOverride() const { return GetGlobalAutomationOverride(); }

HWND Reaper::mainWindow() const {
  expectMainThread("Reaper::mainWindow");
  return GetMainHwnd();
}

// Events ----------------------------------------------------------------------------------------------------------

#define KESTRUM_FORWARD_EVENT(Type, name) \
  rx::Observable<Type> Reaper::name() { return HelperControlSurface::instance().name(); }

// Each use of the macro defines one member that returns the helper surface's stream of the same
// name: this line becomes Reaper::mainLoopTick(). The surface must offer the name with a matching
// type, or the expansion does not compile.
KESTRUM_FORWARD_EVENT(bool, mainLoopTick)

std::uint64_t Reaper::mainLoopTickCount() { return HelperControlSurface::instance().mainLoopTickCount(); }

std::uint64_t Reaper::fxLayoutChangeCount() { return HelperControlSurface::instance().fxLayoutChangeCount(); }
KESTRUM_FORWARD_EVENT(Track, trackAdded)
KESTRUM_FORWARD_EVENT(Track, trackRemoved)
KESTRUM_FORWARD_EVENT(Project, tracksReordered)
KESTRUM_FORWARD_EVENT(Track, trackNameChanged)
KESTRUM_FORWARD_EVENT(Track, trackVolumeChanged)
KESTRUM_FORWARD_EVENT(Track, trackVolumeTouched)
KESTRUM_FORWARD_EVENT(Track, trackPanChanged)
KESTRUM_FORWARD_EVENT(Track, trackPanTouched)
KESTRUM_FORWARD_EVENT(Track, trackArmChanged)
KESTRUM_FORWARD_EVENT(Track, trackArmTouched)
KESTRUM_FORWARD_EVENT(Track, trackMuteChanged)
KESTRUM_FORWARD_EVENT(Track, trackMuteTouched)
KESTRUM_FORWARD_EVENT(Track, trackSoloChanged)
KESTRUM_FORWARD_EVENT(Track, trackSoloTouched)
KESTRUM_FORWARD_EVENT(Track, trackSelectedChanged)
KESTRUM_FORWARD_EVENT(Track, trackSelectedTouched)
KESTRUM_FORWARD_EVENT(Track, trackInputMonitoringChanged)
KESTRUM_FORWARD_EVENT(Track, trackInputChanged)
KESTRUM_FORWARD_EVENT(TrackSend, trackSendVolumeChanged)
KESTRUM_FORWARD_EVENT(TrackSend, trackSendVolumeTouched)
KESTRUM_FORWARD_EVENT(TrackSend, trackSendPanChanged)
KESTRUM_FORWARD_EVENT(TrackSend, trackSendPanTouched)
KESTRUM_FORWARD_EVENT(Fx, fxEnabledChanged)
KESTRUM_FORWARD_EVENT(Fx, fxEnabledTouched)
KESTRUM_FORWARD_EVENT(Fx, fxOpened)
KESTRUM_FORWARD_EVENT(Fx, fxClosed)
KESTRUM_FORWARD_EVENT(boost::optional<Fx>, fxFocused)
KESTRUM_FORWARD_EVENT(FxParameter, fxParameterValueChanged)
KESTRUM_FORWARD_EVENT(FxParameter, fxParameterTouched)
KESTRUM_FORWARD_EVENT(Fx, fxAdded)
KESTRUM_FORWARD_EVENT(Fx, fxRemoved)
KESTRUM_FORWARD_EVENT(Track, fxReordered)
KESTRUM_FORWARD_EVENT(bool, masterTempoChanged)
KESTRUM_FORWARD_EVENT(bool, masterTempoTouched)
KESTRUM_FORWARD_EVENT(bool, masterPlayrateChanged)
KESTRUM_FORWARD_EVENT(bool, masterPlayrateTouched)
KESTRUM_FORWARD_EVENT(bool, reportsDropped)
KESTRUM_FORWARD_EVENT(std::shared_ptr<Parameter>, parameterTouched)
KESTRUM_FORWARD_EVENT(std::shared_ptr<Parameter>, parameterValueChanged)

#undef KESTRUM_FORWARD_EVENT

rx::Observable<Project> Reaper::projectSwitched() {
  // The surface hands a new subscriber the project it holds; callers here want to hear of switches only.
  return HelperControlSurface::instance().projectSwitched().skip(1);
}

}  // namespace kestrum
