/*
 * Builds the small simulated project an input plays in, and opens and closes the plug-in instance
 * there. The constructor resets the simulated REAPER and adds the tracks, FX and sends that the
 * mappings in stateText() refer to by name and index, so the two must be changed together.
 * openInstance() puts the instance on its own track, lets the caller act before the mappings are
 * loaded, and loads them once the instance knows that track. effect_ and surface_ are set there
 * and cleared by closeInstance().
 */
#include "fuzz/replay/Scene.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>

#include "fuzz/FuzzTarget.h"
#include "platform/iplug/IPlugVST.h"
#include "sim/FunctionTable.h"
#include "sim/Host.h"
#include "tessaron/plugin/PluginMain.h"
#include "tessaron/plugin/PluginState.h"

namespace tessaron::fuzz::replay {

namespace {

// Used twice and must agree: the constructor registers the MIDI output under this number, and the
// state text names it as the feedback device.
constexpr int feedbackDevice = 5;

// What every input shares and nothing undoes: REAPER's function table, loaded once (its functions reach whichever
// simulated REAPER is current), and the clock of the surfaces, which stands still.
void setUpProcessOnce() {
  // The static's initializer runs once per process; if it throws, the next call tries again.
  static const bool done = [] {
    if (loadReaperFunctions(&sim::getFunction) != 0) {
      throw std::logic_error("the simulated REAPER lacks functions of the table");
    }
    kestrum::HelperControlSurface::useClockForNewInstances([] { return rx::TimePoint(); });
    return true;
  }();
  (void)done;
}

// A CC mapping of channel 1 with feedback, following the target.
std::string mapping(int cc, const std::string& target) {
  return R"({"source":{"type":0,"channel":0,"number":)" + std::to_string(cc) +
         R"(},"feedbackIsEnabled":true,"target":)" + target + "}";
}

std::string trackTarget(int type, const char* track) {
  return R"({"type":)" + std::to_string(type) + R"(,"trackName":")" + track + R"("})";
}

std::string fxTarget(int type, const char* track, int fx, bool inputChain, int parameter = -1) {
  std::string target = R"({"type":)" + std::to_string(type) + R"(,"trackName":")" + track + R"(","fxIndex":)" +
                       std::to_string(fx) + R"(,"isInputFx":)" + (inputChain ? "true" : "false");
  // A negative parameter leaves paramIndex out, as for mapping 6, whose target is an FX as a
  // whole.
  if (parameter >= 0) {
    target += R"(,"paramIndex":)" + std::to_string(parameter);
  }
  return target + "}";
}

std::string sendTarget(int type, const char* track, int send) {
  return R"({"type":)" + std::to_string(type) + R"(,"trackName":")" + track + R"(","sendIndex":)" +
         std::to_string(send) + "}";
}

// Mappings with feedback of the kinds of value the surface reports, one each (target types as the state stores
// them); target learning gives them the other kinds. Few: every evaluation of a mapping's feedback reads the own
// track's state chunk.
std::string stateText() {
  const std::string mappings[] = {
      mapping(1, trackTarget(2, "A")),           mapping(2, trackTarget(7, "C")),
      mapping(3, fxTarget(1, "A", 0, false, 0)), mapping(4, fxTarget(1, "A", 0, true, 2)),
      mapping(5, fxTarget(1, "B", 0, false, 1)), mapping(6, fxTarget(12, "A", 2, false)),
      mapping(7, sendTarget(3, "A", 0)),         mapping(8, R"({"type":10})"),
  };
  std::string text =
      R"({"feedbackDeviceId":")" + std::to_string(feedbackDevice) + R"(","sendFeedbackOnlyIfArmed":false,"mappings":[)";
  for (const std::string& each : mappings) {
    // Comparing addresses finds the first element, which gets no comma in front.
    text += (&each == mappings ? "" : ",") + each;
  }
  return text + "]}";
}

}  // namespace

Scene::Scene() {
  setUpProcessOnce();
  reaper_.reset();
  reaper_.seedGuids(45);
  reaper_.setMidiOutput(feedbackDevice, "Controller");
  own_ = reaper_.addTrack("Own");
  MediaTrack* a = reaper_.addTrack("A");
  MediaTrack* b = reaper_.addTrack("B");
  MediaTrack* c = reaper_.addTrack("C");
  // Added in order, so these take indexes 0 to 2 of A's normal chain; mapping 6 follows index 2.
  for (const char* fx : {"ReaSynth (Cockos)", "phaser", "Stand-in Test FX"}) {
    reaper_.addFx(a, fx);
  }
  reaper_.addFx(a, "ReaControlMIDI (Cockos)", true);
  reaper_.addFx(b, "phaser");
  reaper_.addFx(b, "phaser", true);
  reaper_.addSend(a, b);
  reaper_.addSend(a, c);
  reaper_.addSend(b, c);
  handles_ = {GetMasterTrack(nullptr), own_, a, b, c};
  host_ = std::make_unique<sim::VstHost>(&createPluginEffect);
}

Scene::~Scene() {
  // Closing needs host_, and the host in turn goes before the simulated REAPER is reset: the
  // reverse of the order of construction.
  if (instanceIsOpen()) {
    closeInstance();
  }
  host_.reset();
  reaper_.reset();
}

std::vector<MediaTrack*> Scene::tracks() const {
  std::vector<MediaTrack*> tracks;
  for (const std::unique_ptr<sim::SimTrack>& track : sim::Host::instance().tabs().current().tracks()) {
    tracks.push_back(track->handle);
  }
  return tracks;
}

std::vector<MediaTrack*> Scene::otherTracks() const {
  std::vector<MediaTrack*> others;
  for (MediaTrack* track : tracks()) {
    if (track != own_) {
      others.push_back(track);
    }
  }
  return others;
}

void Scene::noteHandle(MediaTrack* track) {
  if (std::find(handles_.begin(), handles_.end(), track) == handles_.end()) {
    handles_.push_back(track);
  }
}

void Scene::openInstance(const std::function<void()>& beforeLoad) {
  const int fx = host_->addInstance(own_);
  effect_ = fx >= 0 ? host_->instanceAt(own_, fx) : nullptr;
  check(effect_ != nullptr, "the instance could not be created");
  check(instance().worksInReaper(), "the instance does not work in the simulated REAPER");
  surface_ = &kestrum::HelperControlSurface::instance();
  // Runs with effect_ and surface_ already set but no mappings loaded, so the callback can work
  // with the new surface first.
  if (beforeLoad) {
    beforeLoad();
  }
  // Loaded once the instance knows its track, so that its mappings are wired once.
  for (int tick = 0; tick < 8 && !instance().containingTrack().value(); ++tick) {
    reaper_.runMainLoopCycle();
  }
  check(static_cast<bool>(instance().containingTrack().value()), "the instance did not find its track");
  check(instance().loadState(parseStateText(stateText())), "the instance refused its mappings");
}

void Scene::closeInstance() {
  MediaTrack* track = nullptr;
  int fx = -1;
  // The instance is located by its effect instead of by remembered indexes, since FX may have been
  // moved, added or removed since it was opened.
  check(host_->locate(effect_, track, fx), "the instance's FX is gone");
  // Both pointers are cleared before the removal, so the scene does not point at the instance
  // while it is being taken down.
  effect_ = nullptr;
  surface_ = nullptr;
  host_->removeInstance(track, fx);
}

// Needs an open instance, as effect_ is dereferenced unchecked. The untyped object is first cast
// to IPlugVST; the dynamic_cast then throws std::bad_cast if it is some other plug-in.
Tessaron& Scene::instance() { return dynamic_cast<Tessaron&>(*static_cast<IPlugVST*>(effect_->object)); }

// Looked up at each call, so no command ID is kept from one instance to the next.
int Scene::learnAction() const { return NamedCommandLookup("_tessaronLearnSourceForLastTouchedTarget"); }

}  // namespace tessaron::fuzz::replay
