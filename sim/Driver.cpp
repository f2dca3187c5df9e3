/*
 * Gives tests one object with which to work the simulated host. A Driver holds no state of its
 * own: its methods act on the single Host behind host() or on the headless Windows layer, so two
 * Driver objects steer the same simulation. Track gestures share a path: liveTrack() turns a
 * handle into the model's track or throws, the model is changed, and the Host then announces those
 * changes that surfaces hear of. Saving and loading a project call the registered project-config
 * callbacks directly.
 */
#include "sim/Driver.h"

#include <algorithm>
#include <stdexcept>

#include "sim/Handles.h"
#include "sim/ProjectStateLines.h"

namespace sim {

void Driver::reset() {
  Host::reset();
  // Message boxes and the folder path belong to the headless Windows layer, not to the Host, so
  // they are reset separately; otherwise they would carry over into the next test.
  Headless_ClearMessageBoxes();
  Headless_SetFolderPath(CSIDL_APPDATA, nullptr);
}

void Driver::runMainLoopCycle() {
  // REAPER's message loop: keys reach a dialog's controls through the dialog's keyboard handling.
  Headless_DispatchMessages();
  // Surfaces run after the messages, so Run() already sees what the dispatched input changed in
  // this cycle.
  host().surfaces().notify([](SurfaceCall& s) { s.Run(); });
}

void Driver::runMainLoopCycles(int count) {
  for (int i = 0; i < count; ++i) runMainLoopCycle();
}

void Driver::runAudioBlock(int length) {
  host().audio().runBlock(length);
}

void Driver::startAudioThread(int blockLength, std::chrono::microseconds period) {
  host().audio().start(blockLength, period);
}

void Driver::stopAudioThread() {
  host().audio().stop();
}

void Driver::failApiCallAfter(int calls) { host().settings().failingCallCountdown = calls; }

void Driver::setSampleRate(double sampleRate) {
  host().audio().sampleRate = sampleRate;
}

std::int64_t Driver::audioBlocksRun() {
  return host().audio().blocksRun();
}

void Driver::setVersion(const std::string& version) {
  host().settings().version = version;
}

void Driver::setHostProductString(const std::string& product) {
  host().settings().hostProductString = product;
}

const std::string& Driver::hostProductString() {
  return host().settings().hostProductString;
}

void Driver::withholdFunction(const std::string& name) {
  host().settings().withheldFunctions.insert(name);
}

void Driver::withholdAllFunctions(bool withhold) {
  host().settings().withholdAllFunctions = withhold;
}

void Driver::setAppDataFolder(const std::string& folder) {
  // An empty string becomes null, the same value reset() uses for having no folder.
  Headless_SetFolderPath(CSIDL_APPDATA, folder.empty() ? nullptr : folder.c_str());
}

void Driver::setExePath(const std::string& path) {
  host().settings().exePath = path;
}

void Driver::setResourcePath(const std::string& path) {
  host().settings().resourcePath = path;
}

void Driver::setGlobalAutomationOverride(int mode) {
  host().settings().globalAutomationOverride = mode;
}

void Driver::refuseRecArms(int count) {
  host().settings().recArmRefusals = count;
}

void Driver::setPointerReuse(bool reuse) {
  host().tabs().setPointerReuse(reuse);
}

void Driver::seedGuids(std::uint64_t seed) {
  host().guids().seed(seed);
}

void Driver::setProjectInLoadSave(ReaProject* project) {
  host().settings().projectInLoadSave = project;
}

ReaProject* Driver::currentProject() {
  return host().tabs().current().handle();
}

ReaProject* Driver::project(int tabIndex) {
  SimProject* p = host().tabs().byIndex(tabIndex);
  return p ? p->handle() : nullptr;
}

int Driver::projectCount() {
  return host().tabs().count();
}

ReaProject* Driver::openProjectTab() {
  return host().openNewTab().handle();
}

void Driver::switchToProjectTab(int tabIndex) {
  // Choosing the current tab or an index without a tab does nothing, so surfaces get no track list
  // announcement for a switch that did not happen.
  if (tabIndex == host().tabs().currentIndex() || !host().tabs().byIndex(tabIndex)) return;
  host().tabs().switchTo(tabIndex);
  host().announceTrackList();
}

void Driver::closeProjectTab(int tabIndex) {
  host().closeTab(tabIndex);
}

void Driver::setProjectFilePath(ReaProject* project, const std::string& path) {
  // An unknown project is ignored here, whereas saveProject() and loadProjectState() throw for
  // one.
  if (SimProject* p = host().tabs().find(project)) p->filePath = path;
}

bool Driver::isProjectDirty(ReaProject* project) {
  SimProject* p = host().tabs().find(project);
  return p && p->dirty;
}

std::vector<std::string> Driver::saveProject(ReaProject* project) {
  SimProject* p = host().tabs().find(project);
  if (!p) throw std::invalid_argument("No such project");
  // Must be set before the callbacks run, because they may ask which project is being saved, and
  // is set back to null once they are done.
  host().settings().projectInLoadSave = project;
  ProjectStateLines lines;
  // The loop walks a local copy, so a callback that registers or unregisters a config does not
  // invalidate the iteration.
  const std::vector<project_config_extension_t*> configs = host().projectConfigs();
  for (project_config_extension_t* config : configs) {
    if (config->SaveExtensionConfig) config->SaveExtensionConfig(&lines, false, config);
  }
  host().settings().projectInLoadSave = nullptr;
  p->dirty = false;
  return lines.lines();
}

void Driver::loadProjectState(ReaProject* project, const std::vector<std::string>& lines) {
  if (!host().tabs().find(project)) throw std::invalid_argument("No such project");
  host().settings().projectInLoadSave = project;
  const std::vector<project_config_extension_t*> configs = host().projectConfigs();
  // All begin callbacks run before the first line is offered, so an extension can drop its old
  // state before new lines reach it.
  for (project_config_extension_t* config : configs) {
    if (config->BeginLoadProjectState) config->BeginLoadProjectState(false, config);
  }
  ProjectStateLines context(lines);
  for (const std::string& line : lines) {
    for (project_config_extension_t* config : configs) {
      // The first callback to answer true takes the line and later ones never see it; a line that
      // nobody takes is passed over.
      if (config->ProcessExtensionLine && config->ProcessExtensionLine(line.c_str(), &context, false, config)) break;
    }
  }
  host().settings().projectInLoadSave = nullptr;
}

MediaTrack* Driver::addTrack(const std::string& name, ReaProject* project) {
  SimProject* p = project ? host().tabs().find(project) : &host().tabs().current();
  // A handle that names no project gives index 0 here, but no track results: insertTrack() looks
  // the project up again and throws.
  return insertTrack(p ? p->trackCount() : 0, name, project);
}

MediaTrack* Driver::insertTrack(int index, const std::string& name, ReaProject* project) {
  SimProject* p = project ? host().tabs().find(project) : &host().tabs().current();
  if (!p) throw std::invalid_argument("No such project");
  std::unique_ptr<SimTrack> track = host().newTrack();
  track->name = name;
  // The handle is read from the inserted track, since the local pointer has been moved from by
  // then.
  MediaTrack* handle = p->insertTrack(index, std::move(track)).handle;
  // Surfaces are told only about the current project; a track added to a background tab stays
  // unannounced until switchToProjectTab() announces the list.
  if (p == &host().tabs().current()) host().announceTrackList();
  return handle;
}

// Common guard of the track and send gestures: a dead or unknown handle throws instead of being
// tolerated. Use the reference only while the track exists, not after a deletion.
SimTrack& Driver::liveTrack(MediaTrack* track) {
  SimTrack* t = host().tabs().locate(track).track;
  if (!t) throw std::invalid_argument("No such track");
  return *t;
}

void Driver::removeTrack(MediaTrack* track) {
  // Called only for its check, so that a dead handle throws before deleteTrack() is reached.
  liveTrack(track);
  host().deleteTrack(track);
}

void Driver::moveTrack(MediaTrack* track, int newIndex) {
  liveTrack(track);
  SimProject* p = host().projectOf(track);
  p->moveTrack(track, newIndex);
  if (p == &host().tabs().current()) host().announceTrackList();
}

void Driver::renameTrack(MediaTrack* track, const std::string& name) {
  SimTrack& t = liveTrack(track);
  // The model is changed before the announcement, here and in the gestures below, so a surface
  // that reads the track back from inside its callback finds the new value.
  t.name = name;
  host().announceTitle(t);
}

void Driver::setTrackVolume(MediaTrack* track, double volume) {
  SimTrack& t = liveTrack(track);
  t.volume = volume;
  host().announceVolume(t);
}

void Driver::setTrackPan(MediaTrack* track, double pan) {
  SimTrack& t = liveTrack(track);
  t.pan = pan;
  host().announcePan(t);
}

void Driver::setTrackMute(MediaTrack* track, bool mute) {
  SimTrack& t = liveTrack(track);
  t.muted = mute;
  host().announceMute(t);
}

void Driver::setTrackSolo(MediaTrack* track, bool solo) {
  SimTrack& t = liveTrack(track);
  t.solo = solo ? 1 : 0;
  host().announceSolo(t);
}

void Driver::setTrackArm(MediaTrack* track, bool armed) {
  host().setArmed(liveTrack(track), armed);
}

void Driver::selectTrack(MediaTrack* track, bool selected) {
  host().setSelected(liveTrack(track), selected);
}

void Driver::setInputMonitoring(MediaTrack* track, int mode) {
  SimTrack& t = liveTrack(track);
  t.inputMonitoring = mode;
  // The notification carries a pointer to the mode, and this local lives only until the call
  // returns; a surface that needs the value later must copy it.
  int announced = mode;
  host().extended(CSURF_EXT_SETINPUTMONITOR, track, &announced, nullptr);
}

void Driver::setRecordingInput(MediaTrack* track, int input) {
  liveTrack(track).recordingInput = input;
}

void Driver::setAutoArm(MediaTrack* track, bool autoArm) {
  liveTrack(track).autoArm = autoArm;
}

void Driver::setAutomationMode(MediaTrack* track, int mode) {
  liveTrack(track).automationMode = mode;
}

void Driver::addEnvelope(MediaTrack* track, const std::string& name) {
  SimTrack& t = liveTrack(track);
  // A name that already exists keeps its handle, so envelope pointers handed out earlier stay
  // valid.
  if (!t.envelopes.count(name)) t.envelopes[name] = Handles::next<TrackEnvelope>();
}

void Driver::playVolumeAutomation(MediaTrack* track, double volume) {
  // Takes the same route as a user's fader move; this call adds no touch of its own.
  setTrackVolume(track, volume);
}

void Driver::playPanAutomation(MediaTrack* track, double pan) {
  setTrackPan(track, pan);
}

void Driver::playMuteAutomation(MediaTrack* track, bool mute) {
  setTrackMute(track, mute);
}

const SimTrack* Driver::trackState(MediaTrack* track) {
  return host().tabs().locate(track).track;
}

int Driver::addSend(MediaTrack* source, MediaTrack* destination) {
  SimTrack& t = liveTrack(source);
  // Checked before the send is added, so a dead destination throws and leaves the source's sends
  // as they were.
  liveTrack(destination);
  t.sends.push_back(SimSend{destination, 1.0, 0.0});
  return static_cast<int>(t.sends.size()) - 1;
}

void Driver::removeSend(MediaTrack* source, int index) {
  SimTrack& t = liveTrack(source);
  if (index < 0 || index >= static_cast<int>(t.sends.size())) throw std::invalid_argument("No such send");
  // Sends behind the removed one move down by one, so an index kept from before, say 3 after
  // removing 1, must become 2.
  t.sends.erase(t.sends.begin() + index);
}

void Driver::moveSend(MediaTrack* source, int from, int to) {
  SimTrack& t = liveTrack(source);
  const int count = static_cast<int>(t.sends.size());
  if (from < 0 || from >= count || to < 0 || to >= count) throw std::invalid_argument("No such send");
  // Copied out first, because erasing shifts the later sends over this slot.
  SimSend moving = t.sends[from];
  t.sends.erase(t.sends.begin() + from);
  // The target index counts in the list after the removal. With sends A, B, C, moving 0 to 2
  // leaves B, C and inserts at 2, giving B, C, A; the highest allowed index is thus the end of the
  // shortened list.
  t.sends.insert(t.sends.begin() + to, moving);
}

void Driver::setSendVolume(MediaTrack* source, int index, double volume) {
  SimTrack& t = liveTrack(source);
  if (index < 0 || index >= static_cast<int>(t.sends.size())) throw std::invalid_argument("No such send");
  t.sends[index].volume = volume;
  int announcedIndex = index;
  // Index and volume both travel as pointers to locals, valid only during the call.
  host().extended(CSURF_EXT_SETSENDVOLUME, source, &announcedIndex, &volume);
}

void Driver::setSendPan(MediaTrack* source, int index, double pan) {
  SimTrack& t = liveTrack(source);
  if (index < 0 || index >= static_cast<int>(t.sends.size())) throw std::invalid_argument("No such send");
  t.sends[index].pan = pan;
  int announcedIndex = index;
  host().extended(CSURF_EXT_SETSENDPAN, source, &announcedIndex, &pan);
}

void Driver::setTempo(double bpm) {
  host().tabs().current().tempo = bpm;
  // Tempo goes in the first parameter and play rate in the second; null marks the one that did not
  // change, as setPlayRate() does the other way round.
  host().extended(CSURF_EXT_SETBPMANDPLAYRATE, &bpm, nullptr, nullptr);
}

void Driver::setPlayRate(double playRate) {
  host().tabs().current().playRate = playRate;
  host().extended(CSURF_EXT_SETBPMANDPLAYRATE, nullptr, &playRate, nullptr);
}

void Driver::runAction(int command) {
  host().actions().run(ActionInvocation{"user", command, 0, 0, 0, host().mainWindow(), nullptr, 0, false});
  // Comes after the run, so post-command hooks find the action's effect already in place.
  host().actions().notifyRan(command, 0);
}

int Driver::registerScriptAction(const std::string& name, std::function<void()> script) {
  return host().actions().addScript(name, std::move(script));
}

void Driver::makeActionModal(int command, int cycles, std::function<void(int cycle)> inCycle) {
  // Zero or a negative count installs an empty function, which takes the dialog away again.
  if (cycles <= 0) {
    host().actions().setModalDialog(command, {});
    return;
  }
  // The closure outlives this call, so it owns its copy of the count and the callback moved into
  // it.
  host().actions().setModalDialog(command, [cycles, inCycle = std::move(inCycle)] {
    // A Driver made on the spot spares the closure from capturing this, so the object that set up
    // the dialog may be gone when the action runs.
    Driver driver;
    for (int i = 0; i < cycles; ++i) {
      // Runs ahead of the cycle, so whatever it queues or changes is there for that same cycle's
      // messages and Run() calls. An empty callback is skipped.
      if (inCycle) inCycle(i);
      driver.runMainLoopCycle();
    }
  });
}

std::vector<ActionInvocation> Driver::actionInvocations() {
  return host().actions().invocations();
}

int Driver::acceleratorRegistrations(int command) {
  return host().actions().acceleratorRegistrations(command);
}

int Driver::registeredHookCount() {
  Actions& a = host().actions();
  return static_cast<int>(a.commandHooks.size() + a.toggleHooks.size() + a.postCommandHooks.size());
}

void Driver::setMidiInput(int id, const std::string& name, bool present, bool open) {
  host().midi().setInput(id, MidiDeviceInfo{name, present, open});
}

void Driver::setMidiOutput(int id, const std::string& name, bool present, bool open) {
  host().midi().setOutput(id, MidiDeviceInfo{name, present, open});
}

void Driver::removeMidiInput(int id) {
  host().midi().removeInput(id);
}

void Driver::removeMidiOutput(int id) {
  host().midi().removeOutput(id);
}

void Driver::setVirtualKeyboardListed(bool listed) {
  host().midi().setVirtualKeyboardListed(listed);
}

void Driver::injectMidi(int input, const std::vector<unsigned char>& bytes, int frameOffset) {
  host().midi().inject(input, bytes, frameOffset);
}

std::vector<SentMidiMessage> Driver::sentMidi(int output) {
  return host().midi().sent(output);
}

void Driver::clearSentMidi() {
  host().midi().clearSent();
}

int Driver::surfaceCount() {
  return host().surfaces().count();
}

int Driver::audioHookCount() {
  return host().audio().hookCount();
}

int Driver::projectConfigCount() {
  return static_cast<int>(host().projectConfigs().size());
}

void Driver::sendExtended(int call, void* parm1, void* parm2, void* parm3) {
  host().extended(call, parm1, parm2, parm3);
}

std::string Driver::consoleText() {
  return host().console().text();
}

std::vector<std::string> Driver::consoleMessages() {
  return host().console().messages();
}

std::vector<HeadlessMessageBox> Driver::messageBoxes() {
  return Headless_MessageBoxes();
}

void Driver::queueMessageBoxAnswer(int answer) {
  Headless_QueueMessageBoxAnswer(answer);
}

std::vector<ApiCall> Driver::calls() {
  return host().log().calls();
}

std::vector<ApiCall> Driver::calls(const std::string& function) {
  return host().log().calls(function);
}

int Driver::callCount(const std::string& function) {
  return host().log().count(function);
}

int Driver::callCount() {
  return host().log().count();
}

std::vector<Misuse> Driver::misuses() {
  return host().log().misuses();
}

void Driver::clearCallLog() {
  // Empties the misuses together with the calls, so read misuses() first if they still matter.
  host().log().clear();
}

}  // namespace sim
