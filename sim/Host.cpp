/*
 * Carries out the changes that touch tracks, tabs, surfaces and plug-in instances together. A
 * typical call resolves a handle through the tabs, edits the model, closes the plug-in instances
 * whose FX went away, and then notifies the surfaces. Plug-in and surface code can run inside
 * these calls, so values needed afterwards are copied first or looked up again. Undo and redo both
 * end in restore(), which compares copies of the earlier state with the new one and announces the
 * differences.
 */
#include "sim/Host.h"

#include "sim/FxEvents.h"
#include "sim/FxWindows.h"
#include "sim/StockActions.h"
#include "sim/VstHost.h"
#include "sim/WindowClasses.h"

#include <cstdint>
#include <map>
#include <sstream>

namespace sim {

namespace {
// Never destroyed at exit: the window system it uses may already be gone by then.
std::unique_ptr<Host>& holder() {
  // Only the outer pointer is left alive at exit; the Host inside it can still be destroyed and
  // replaced by reset().
  static auto* host = new std::unique_ptr<Host>();
  return *host;
}

// Prints the address itself without following it, so it works for dead and unknown handles too.
std::string describe(const void* handle) {
  std::ostringstream text;
  text << handle;
  return text.str();
}
}  // namespace

// The reference is good until the next reset(), which destroys the object behind it.
Host& Host::instance() {
  if (!holder()) holder() = std::make_unique<Host>();
  return *holder();
}

void Host::reset() {
  // Audio stops while instance() still returns the old host. Once the holder is emptied, a call to
  // instance() from the audio side would create another one.
  if (holder()) holder()->audio().stop();
  // Destroying before constructing keeps the old and new main windows from existing together; a
  // plain assignment would build the new host first.
  holder().reset();
  holder() = std::make_unique<Host>();
}

// The first tab gives every later lookup a current project. Window classes are registered before
// the window is made, because creation fails for a class Windows does not know.
Host::Host() : actions_(stockActions()) {
  tabs_.addTab(true);
  registerWindowClasses();
  mainWindow_ = CreateWindowExA(0, "REAPERwnd", "REAPER", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1280, 800, nullptr,
                                nullptr, nullptr, nullptr);
}

// The audio engine holds a reference to midi_, so it is stopped while all members are still alive.
// DestroyWindow works only on the thread that created the window.
Host::~Host() {
  audio_.stop();
  if (mainWindow_) DestroyWindow(mainWindow_);
}

SimTrack* Host::track(MediaTrack* handle, const char* function) {
  if (!handle) {
    log_.misuse(function, "null MediaTrack*");
    return nullptr;
  }
  // Whether a handle is dead or was never known changes only the log text; the caller gets null in
  // both cases and must check for it.
  if (SimTrack* t = tabs_.locate(handle).track) return t;
  log_.misuse(function, (tabs_.isDead(handle) ? "dead MediaTrack* " : "unknown MediaTrack* ") + describe(handle));
  return nullptr;
}

SimProject* Host::project(ReaProject* handle, const char* function) {
  // Unlike in track(), null is a valid argument here and leaves no log entry.
  if (!handle) return &tabs_.current();
  if (SimProject* p = tabs_.find(handle)) return p;
  log_.misuse(function, (tabs_.isDead(handle) ? "dead ReaProject* " : "unknown ReaProject* ") + describe(handle));
  return nullptr;
}

std::unique_ptr<SimTrack> Host::newTrack() {
  auto track = std::make_unique<SimTrack>();
  track->handle = tabs_.newTrackHandle();
  track->guid = guids_.next();
  return track;
}

SimProject& Host::openNewTab() {
  // The tab must be current before the announcement, which reads the current project's tracks.
  SimProject& project = tabs_.addTab(true);
  announceTrackList();
  return project;
}

void Host::announceTrackList() {
  surfaces_.notify([this](SurfaceCall& s) {
    s.SetTrackListChange();
    // Exactly one title per track of the current project, master first: surfaces count them.
    for (SimTrack* t : tabs_.current().allTracks()) s.SetTrackTitle(t->handle, t->name.c_str());
  });
}

// The surfaces receive a pointer into the track's own string, so it holds only until the name
// changes.
void Host::announceTitle(SimTrack& track) {
  surfaces_.notify([&](SurfaceCall& s) { s.SetTrackTitle(track.handle, track.name.c_str()); });
}

void Host::announceVolume(SimTrack& track, IReaperControlSurface* ignore) {
  // Copied before notifying, so every surface hears the same value even if one of them changes the
  // track while being told.
  const double volume = track.volume;
  surfaces_.notify([&](SurfaceCall& s) { s.SetSurfaceVolume(track.handle, volume); }, ignore);
}

void Host::announcePan(SimTrack& track, IReaperControlSurface* ignore) {
  const double pan = track.pan;
  surfaces_.notify([&](SurfaceCall& s) { s.SetSurfacePan(track.handle, pan); }, ignore);
}

void Host::announceMute(SimTrack& track, IReaperControlSurface* ignore) {
  const bool muted = track.muted;
  surfaces_.notify([&](SurfaceCall& s) { s.SetSurfaceMute(track.handle, muted); }, ignore);
}

void Host::announceSolo(SimTrack& track, IReaperControlSurface* ignore) {
  // Any nonzero solo state reaches the surfaces as true, so a change from 1 to 2 sends true again.
  const bool solo = track.solo != 0;
  surfaces_.notify([&](SurfaceCall& s) { s.SetSurfaceSolo(track.handle, solo); }, ignore);
}

void Host::announceSelected(SimTrack& track) {
  const bool selected = track.selected != 0;
  surfaces_.notify([&](SurfaceCall& s) { s.SetSurfaceSelected(track.handle, selected); });
}

void Host::announceArm(SimTrack& track) {
  const bool armed = track.armed != 0;
  surfaces_.notify([&](SurfaceCall& s) { s.SetSurfaceRecArm(track.handle, armed); });
}

// The surfaces' own results are dropped and the answer is always 0. Callers may pass addresses of
// locals, since the calls are finished on return.
int Host::extended(int call, void* parm1, void* parm2, void* parm3) {
  surfaces_.notify([&](SurfaceCall& s) { s.Extended(call, parm1, parm2, parm3); });
  return 0;
}

// `before` must be a copy taken before the edit. Comparison is exact: if only the volume went from
// 1.0 to 0.5, one volume call goes out and no pan, mute or title call.
void Host::announceChanges(const SimTrack& before, SimTrack& track) {
  if (before.name != track.name) announceTitle(track);
  if (before.volume != track.volume) announceVolume(track);
  if (before.pan != track.pan) announcePan(track);
  if (before.muted != track.muted) announceMute(track);
  if (before.solo != track.solo) announceSolo(track);
  if (before.selected != track.selected) announceSelected(track);
  if (before.armed != track.armed) announceArm(track);
  if (before.inputMonitoring != track.inputMonitoring) {
    int mode = track.inputMonitoring;
    extended(CSURF_EXT_SETINPUTMONITOR, track.handle, &mode, nullptr);
  }
  settleFxChains(*this, before, track);
}

void Host::setSelected(SimTrack& track, bool selected) {
  if ((track.selected != 0) != selected) {
    track.selected = selected ? 1 : 0;
    announceSelected(track);
  }
  // Checked even when the selection did not change: selecting an already selected auto-arm track
  // that is unarmed sends no selection call but arms it and announces that.
  if (track.autoArm && (track.armed != 0) != selected) {
    track.armed = selected ? 1 : 0;
    announceArm(track);
  }
}

void Host::setArmed(SimTrack& track, bool armed) {
  // With auto-arm off, later selection changes leave the arm alone. The announcement below goes
  // out even if the arm state stays the same.
  track.autoArm = false;
  track.armed = armed ? 1 : 0;
  announceArm(track);
}

void Host::restore(SimProject& project, const ProjectSnapshot& state) {
  // Copied before the overwrite so the differences can be announced at the end. The live master
  // handle is put back over the one from the snapshot.
  const SimTrack masterBefore = project.master();
  MediaTrack* masterHandle = project.master().handle;
  project.master() = state.master;
  project.master().handle = masterHandle;

  // Tracks that still exist keep their handles; tracks that come back get new ones, as REAPER re-creates them.
  std::vector<std::unique_ptr<SimTrack>> old = project.takeTracks();
  // Recorded now because the loop below moves tracks out of `old` and leaves null entries behind.
  std::vector<MediaTrack*> oldOrder;
  for (auto& o : old) oldOrder.push_back(o->handle);
  std::vector<std::unique_ptr<SimTrack>> rebuilt;
  std::vector<std::pair<SimTrack, SimTrack*>> kept;  // (state before, track)
  std::map<MediaTrack*, MediaTrack*> renamedHandles;
  // With tracks A and B live and A and C in the snapshot, A keeps its handle, C is created under a
  // new one, and B stays in `old` to be retired.
  for (size_t i = 0; i < state.tracks.size(); ++i) {
    const SimTrack& wanted = state.tracks[i];
    std::unique_ptr<SimTrack> track;
    for (auto& o : old) {
      if (o && o->handle == wanted.handle) track = std::move(o);
    }
    if (track) {
      // The first element copies the state before the next line overwrites it. The raw pointer
      // stays good because moving the unique_ptr does not move the track.
      kept.emplace_back(*track, track.get());
      *track = wanted;
    } else {
      track = std::make_unique<SimTrack>(wanted);
      track->handle = tabs_.newTrackHandle();
      // Sends in the snapshot still name the old handle; this map lets them be redirected once all
      // tracks exist.
      renamedHandles[wanted.handle] = track->handle;
    }
    rebuilt.push_back(std::move(track));
  }
  for (auto& o : old) {
    if (o) tabs_.retire(std::move(o));
  }
  std::vector<MediaTrack*> newOrder;
  for (auto& t : rebuilt) newOrder.push_back(t->handle);
  // Comparing handles in order catches added, removed, moved and re-created tracks alike.
  const bool listChanged = newOrder != oldOrder;
  project.putTracks(std::move(rebuilt));
  // Runs after the rebuilt tracks are in place, because a send may lead to a track that comes
  // later in the list.
  for (SimTrack* t : project.allTracks()) {
    for (SimSend& send : t->sends) {
      auto renamed = renamedHandles.find(send.destination);
      if (renamed != renamedHandles.end()) send.destination = renamed->second;
    }
  }
  const double tempoBefore = project.tempo;
  const double playRateBefore = project.playRate;
  project.tempo = state.tempo;
  project.playRate = state.playRate;
  // The FX the restored state lacks are gone, and their instances with them, before anybody is told.
  closeInstancesWithoutFx();

  announceChanges(masterBefore, project.master());
  announceRestoredFxChains(*this, masterBefore, project.master());
  // Re-created tracks are not in `kept`, so their values are not announced one by one; they appear
  // through the track list below.
  for (auto& [before, track] : kept) {
    announceChanges(before, *track);
    announceRestoredFxChains(*this, before, *track);
  }
  // The announcement describes the current tab, so a restore in a background tab skips it.
  if (listChanged && &project == &tabs_.current()) announceTrackList();
  if (tempoBefore != project.tempo) extended(CSURF_EXT_SETBPMANDPLAYRATE, &project.tempo, nullptr, nullptr);
  if (playRateBefore != project.playRate) extended(CSURF_EXT_SETBPMANDPLAYRATE, nullptr, &project.playRate, nullptr);
}

bool Host::undo(SimProject& project) {
  const ProjectSnapshot* state = project.undo.undo();
  if (!state) return false;
  // A copy, because code run from restore() could change the history this pointer leads into.
  const ProjectSnapshot restored = *state;
  restore(project, restored);
  return true;
}

bool Host::redo(SimProject& project) {
  const ProjectSnapshot* state = project.undo.redo();
  if (!state) return false;
  const ProjectSnapshot restored = *state;
  restore(project, restored);
  return true;
}

void Host::deleteTrack(MediaTrack* handle) {
  SimProject* project = projectOf(handle);
  SimTrack* track = project ? project->find(handle) : nullptr;
  if (!track || track->isMaster) return;
  // Noted before the removal, since the chains go with the track but their announcements follow
  // it.
  std::vector<bool> lostChains;
  for (bool isInput : {false, true}) {
    const SimFxChain& chain = chainOf(*track, isInput);
    for (const SimFx& fx : chain.fx) {
      if (HWND window = fx.liveFloatingWindow()) destroyFloatingWindow(window);
    }
    if (!chain.empty()) lostChains.push_back(isInput);
  }
  // Kept as a handle so that the comparison at the end does not touch the project after plug-in
  // code has run.
  ReaProject* projectHandle = project->handle();
  tabs_.retire(project->removeTrack(handle));
  closeInstancesWithoutFx();
  // REAPER tells of the chains the deleted track lost, naming the track it has just deleted.
  for (bool isInput : lostChains) {
    // The flag travels as the pointer's value, 0 or 1, not as an address.
    extended(CSURF_EXT_SETFXCHANGE, handle, reinterpret_cast<void*>(static_cast<std::intptr_t>(isInput)), nullptr);
  }
  if (projectHandle == tabs_.current().handle()) announceTrackList();
}

void Host::deleteFx(MediaTrack* track, int fxNumber) {
  const FxLocation found = locateFx(*this, track, fxNumber, "deleteFx");
  if (!found.fx) return;
  if (HWND window = found.fx->liveFloatingWindow()) destroyFloatingWindow(window);
  const bool isInput = found.isInput;
  // Later FX move down one place: after deleting index 1 of four, the former 2 and 3 are at 1 and
  // 2. The FX must be gone before the next call, which closes only instances no project holds.
  found.chain->fx.erase(found.chain->fx.begin() + found.index);
  closeInstancesWithoutFx();
  // Looked up again: the closed instance's code may have changed the tracks.
  if (SimTrack* live = tabs_.locate(track).track) announceFxChainChange(*this, *live, isInput);
}

void Host::closeTab(int idx) {
  // An index without a tab changes nothing and announces nothing.
  if (!tabs_.byIndex(idx)) return;
  tabs_.close(idx);
  closeInstancesWithoutFx();
  // Also after closing a background tab: REAPER refreshes its surfaces either way.
  announceTrackList();
}

void Host::newProjectInTab(int idx) {
  if (!tabs_.byIndex(idx)) return;
  tabs_.replace(idx);
  closeInstancesWithoutFx();
  announceTrackList();
}

void Host::closeInstancesWithoutFx() {
  // Does nothing while there is no VST host.
  if (VstHost* vst = VstHost::current()) vst->closeInstancesWithoutFx();
}

}  // namespace sim
