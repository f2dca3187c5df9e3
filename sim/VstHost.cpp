/*
 * Creates plug-in instances from their modules and answers their calls as REAPER would, on a
 * simulated project. A live instance and its entry in a track's FX chain are separate records,
 * matched by GUID and by the address of the module's model. Calls from a plug-in arrive in
 * hostCallback, which finds the host through currentHost and the instance by its AEffect. An audio
 * block re-readies instances where needed, delivers queued MIDI, runs the audio object's block,
 * lets the plug-ins process and then advances the sample position. Loading a project turns chunk
 * entries into instances; saving writes their state back.
 */
#include "sim/VstHost.h"

#include "sim/Api.h"
#include "sim/Base64.h"
#include "sim/GuidText.h"
#include "sim/FunctionTable.h"
#include "sim/FxEvents.h"
#include "sim/FxLookup.h"
#include "sim/Host.h"
#include "sim/LoadedModules.h"
#include "sim/TrackChunk.h"
#include "sim/VstAudioBuffers.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <stdexcept>

namespace sim {

namespace {

// The callback handed to plug-ins is a plain function without a host argument, so it reaches the
// host through this pointer. It is atomic because plug-ins may call from the audio thread as well
// as the main thread.
std::atomic<VstHost*> currentHost{nullptr};

// Any non-null handle: the plug-in only tests REAPER's answer for a take.
int takeHandle;

// REAPER's buffers are larger than the customary sizes: a plug-in that writes past them does no harm here.
std::string textFromDispatcher(AEffect& effect, std::int32_t opcode, std::int32_t index) {
  // Zeroed first, so a plug-in that ignores the opcode yields an empty string; strnlen bounds the
  // read when it fills the buffer without a terminator.
  char text[kVstTextBufferSize] = {};
  effect.dispatcher(&effect, opcode, index, 0, text, 0.0f);
  return std::string(text, strnlen(text, sizeof text));
}

// A module's file as a project's tag line names it: a path (with a folder) or a bare file name.
bool isModulePath(const std::string& file) { return file.find('/') != std::string::npos; }

// The file field of a "<VST" tag line: the word after the quoted name.
std::string tagLineFile(const std::string& tagLine) {
  // The prefix is six characters long, so the search for the closing quote starts right after the
  // opening one. For a line starting <VST "VST: Gain (Acme)" gain.so the result is gain.so; a line
  // of another form gives an empty string.
  if (tagLine.compare(0, 6, "<VST \"") != 0) return "";
  const size_t nameEnd = tagLine.find('"', 6);
  if (nameEnd == std::string::npos) return "";
  std::istringstream rest(tagLine.substr(nameEnd + 1));
  std::string file;
  rest >> file;
  return file;
}

bool sameGuid(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Gives the window's client area the editor's size; the frame and caption keep theirs.
void sizeEditorWindow(HWND window, int width, int height) {
  RECT outer{};
  RECT client{};
  if (width < 0 || height < 0 || !GetWindowRect(window, &outer) || !GetClientRect(window, &client)) return;
  // A client rectangle starts at 0,0, so its right and bottom are the client's width and height.
  // With an outer width of 316 around a client width of 300, asking for 400 sets the window to 400
  // + 316 - 300 = 416.
  SetWindowPos(window, nullptr, 0, 0, width + (outer.right - outer.left) - client.right,
               height + (outer.bottom - outer.top) - client.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

// Modules are held by unique_ptr, so references to them stay valid while the list grows. The
// model's address matters as well: chain entries are matched to instances by comparing their
// plugin pointer with it, so a model must not be replaced once it is in use.
struct VstHost::Module {
  VstPluginMainProc entry = nullptr;
  std::string fileName;
  std::unique_ptr<PluginModel> model;  // made from the first instance
};

// Ties a plug-in's AEffect to the host's own data about it. The record must not move, since
// effect->user holds its address, and its mutex and atomic could not be moved anyway.
struct VstHost::Instance {
  AEffect* effect = nullptr;
  Module* module = nullptr;
  GUID guid{};
  bool isTakeFx = false;
  // The track reported as the parent of a take FX, which has no chain entry to find a track by.
  MediaTrack* takeTrack = nullptr;
  bool placedInChain = false;  // put into a track chain once; closed when its FX is gone from every open project
  // Counts the parent-track questions that got a non-null answer.
  std::atomic<int> parentTrackAnswers{0};
  std::mutex midiMutex;  // pending input from any thread, output from the audio thread
  std::vector<VstMidiEvent> pendingMidi;
  // Collects each three-byte message the plug-in sent over the instance's lifetime; reading it
  // through midiOutput does not empty it.
  std::vector<std::vector<unsigned char>> sentMidi;
  HWND editorWindow = nullptr;  // the window the editor is open in
  // Kept as the full double although the plug-in is told a float, so that runAudioBlock's exact
  // comparison sees real changes and not rounding.
  double sampleRate = 0.0;       // as told to the plug-in
  VstAudioBuffers buffers;
};

VstHost::VstHost(VstPluginMainProc entry, std::string fileName) {
  modules_.push_back(std::make_unique<Module>(Module{entry, std::move(fileName), nullptr}));
  // The newest host takes over the callbacks. The destructor clears the pointer only if it still
  // names the host being destroyed, so a host that replaced this one stays current.
  currentHost.store(this);
}

VstHost::~VstHost() {
  // Instances are closed while this host can still be current, so calls made by plug-ins during
  // their teardown still reach a host object.
  closeAll();
  VstHost* self = this;
  currentHost.compare_exchange_strong(self, nullptr);
}

VstHost* VstHost::current() { return currentHost.load(); }

// --- Instances ---

AEffect* VstHost::createInstance() { return createInstance(*modules_.front()); }

// Runs the module's entry, checks the magic number, opens the effect and readies it for audio. The
// instance joins instances_ last, so callbacks made from the entry, effOpen or prepare find no
// instance and get the answers for an unknown effect. Returns null when the entry gives nothing
// usable.
AEffect* VstHost::createInstance(Module& module) {
  AEffect* effect = module.entry(&VstHost::hostCallback);
  if (!effect || effect->magic != kEffectMagic) return nullptr;
  effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
  // The description is made once per module, after effOpen, and shared by later instances, so its
  // default values are those the first instance held just after opening.
  if (!module.model) module.model = describePlugin(*effect, module.fileName);
  auto instance = std::make_unique<Instance>();
  instance->effect = effect;
  instance->module = &module;
  // The record's user field belongs to the host: it leads the callback back to the instance.
  effect->user = instance.get();
  prepare(*instance, defaultBlockSize);
  instances_.push_back(std::move(instance));
  return effect;
}

// As REAPER readies an instance for its first block: the audio device's sample rate and block size, the precision
// of the block call it will use, then resume.
void VstHost::prepare(Instance& instance, int blockSize) {
  // The instance must be suspended when this is called, because the last step resumes it. Rate,
  // block size and precision are told before that, and the buffers are sized before it too, so
  // they are ready when processing can begin.
  AEffect* effect = instance.effect;
  instance.sampleRate = Host::instance().audio().sampleRate;
  // The flag alone is not enough: the double path calls the function pointer without another test,
  // so a plug-in that sets the flag but leaves the pointer null must be run in 32-bit.
  const bool doublePrecision =
      (effect->flags & effFlagsCanDoubleReplacing) != 0 && effect->processDoubleReplacing != nullptr;
  effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, static_cast<float>(instance.sampleRate));
  effect->dispatcher(effect, effSetBlockSize, 0, blockSize, nullptr, 0.0f);
  const std::int32_t precision = doublePrecision ? kVstProcessPrecision64 : kVstProcessPrecision32;
  effect->dispatcher(effect, effSetProcessPrecision, 0, precision, nullptr, 0.0f);
  instance.buffers.prepare(*effect, blockSize, doublePrecision);
  effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
}

std::unique_ptr<PluginModel> VstHost::describePlugin(AEffect& effect, const std::string& fileName) {
  auto model = std::make_unique<PluginModel>();
  const std::string name = textFromDispatcher(effect, effGetEffectName, 0);
  const std::string vendor = textFromDispatcher(effect, effGetVendorString, 0);
  model->kind = PluginKind::Vst;
  model->isInstrument = (effect.flags & effFlagsIsSynth) != 0;
  // A plug-in Gain from Acme becomes "Gain (Acme)" as addName, and "VST: Gain (Acme)" or "VSTi:
  // Gain (Acme)" as fxName.
  model->addName = name + " (" + vendor + ")";
  model->fxName = (model->isInstrument ? "VSTi: " : "VST: ") + model->addName;
  model->fileName = fileName;
  model->uniqueId = static_cast<std::uint32_t>(effect.uniqueID);
  for (int i = 0; i < effect.numParams; ++i) {
    ParameterModel parameter;
    parameter.name = textFromDispatcher(effect, effGetParamName, i);
    parameter.defaultValue = effect.getParameter(&effect, i);
    // What REAPER shows without the instance (formatting a value the instance does not have).
    parameter.formatted = [](double normalized) {
      char text[32];
      std::snprintf(text, sizeof text, "%.3f", normalized);
      return std::string(text);
    };
    parameter.formattedWithUnit = parameter.formatted;
    model->parameters.push_back(parameter);
  }
  model->parametersInState = effect.numParams;
  return model;
}

// Finds a module by the exact text of its path, or loads it. The entry is fetched before the list
// is touched, so a load that throws leaves modules_ unchanged.
VstHost::Module& VstHost::moduleAt(const std::string& modulePath) {
  for (const auto& module : modules_) {
    if (module->fileName == modulePath) return *module;
  }
  const VstPluginMainProc entry = loadedModule(modulePath).entry();
  modules_.push_back(std::make_unique<Module>(Module{entry, modulePath, nullptr}));
  return *modules_.back();
}

int VstHost::addInstance(MediaTrack* track, bool inputChain) {
  // The track is checked before the instance is made, so a bad track throws without leaving behind
  // an instance that belongs to no chain. A plug-in that fails to create gives -1 instead of an
  // exception.
  if (!Host::instance().track(track, "addInstance")) throw std::invalid_argument("addInstance: no such track");
  AEffect* effect = createInstance();
  return effect ? insertInstance(effect, track, inputChain) : -1;
}

int VstHost::addInstance(MediaTrack* track, const std::string& modulePath, bool inputChain) {
  if (!Host::instance().track(track, "addInstance")) throw std::invalid_argument("addInstance: no such track");
  AEffect* effect = createInstance(moduleAt(modulePath));
  return effect ? insertInstance(effect, track, inputChain) : -1;
}

const PluginModel* VstHost::pluginModel() const { return modules_.front()->model.get(); }

const PluginModel* VstHost::pluginModel(AEffect* effect) const {
  const Instance* instance = instanceOf(effect);
  return instance ? instance->module->model.get() : nullptr;
}

// Puts an existing instance into a chain: builds the entry from the module's model with a fresh
// GUID, copies in the plug-in's current parameter values and gives the instance the same GUID.
// Both sides are linked before the change is announced, so a listener that looks the FX up finds
// its instance. Take FX are refused because they are matched to no chain entry.
int VstHost::insertInstance(AEffect* effect, MediaTrack* track, bool inputChain) {
  Host& host = Host::instance();
  SimTrack* simTrack = host.track(track, "insertInstance");
  Instance* found = instanceOf(effect);
  if (!simTrack || !found || found->isTakeFx) throw std::invalid_argument("insertInstance: no such track or instance");
  Instance& instance = *found;
  SimFx fx = SimFx::create(*instance.module->model, host.guids().next());
  for (int i = 0; i < effect->numParams; ++i) {
    fx.values[static_cast<size_t>(i)] = effect->getParameter(effect, i);
  }
  instance.guid = fx.guid;
  instance.placedInChain = true;
  SimFxChain& chain = chainOf(*simTrack, inputChain);
  chain.fx.push_back(fx);
  announceFxChainChange(host, *simTrack, inputChain);
  // The new entry is last, so its index is count - 1. The third FX of an input chain is returned
  // as inputChainFlag + 2, the form instanceAt splits again.
  return chain.count() - 1 + (inputChain ? inputChainFlag : 0);
}

// The instance gets no chain entry and placedInChain stays false, which keeps
// closeInstancesWithoutFx from closing it; it lives until closeInstance or closeAll.
AEffect* VstHost::addTakeInstance(MediaTrack* track) {
  AEffect* effect = createInstance();
  if (!effect) return nullptr;
  Instance& instance = *instanceOf(effect);
  instance.isTakeFx = true;
  instance.takeTrack = track;
  return effect;
}

AEffect* VstHost::instanceAt(MediaTrack* track, int fx) {
  Host& host = Host::instance();
  SimTrack* simTrack = host.track(track, "instanceAt");
  if (!simTrack) return nullptr;
  const bool isInput = fx >= inputChainFlag;
  SimFx* found = chainOf(*simTrack, isInput).at(isInput ? fx - inputChainFlag : fx);
  const Instance* instance = found ? instanceOf(*found) : nullptr;
  return instance ? instance->effect : nullptr;
}

// Lists the instances of the first module, the one given to the constructor; those made from other
// module paths are left out.
std::vector<AEffect*> VstHost::instances() const {
  std::vector<AEffect*> effects;
  for (const auto& instance : instances_) {
    if (instance->module == modules_.front().get()) effects.push_back(instance->effect);
  }
  return effects;
}

bool VstHost::locate(AEffect* effect, MediaTrack*& track, int& fx) {
  Instance* instance = instanceOf(effect);
  return instance && fxOf(*instance, &track, &fx) != nullptr;
}

void VstHost::removeInstance(MediaTrack* track, int fx) {
  AEffect* effect = instanceAt(track, fx);
  if (!effect) throw std::invalid_argument("removeInstance: no instance at that FX number");
  // The location is looked up before anything is erased, and the instance is closed last, so the
  // plug-in is still alive while the chain change is announced.
  const FxLocation found = locateFx(Host::instance(), track, fx, "removeInstance");
  found.chain->fx.erase(found.chain->fx.begin() + found.index);
  announceFxChainChange(Host::instance(), *found.track, found.isInput);
  closeInstance(effect);
}

void VstHost::closeInstance(AEffect* effect) {
  auto found = std::find_if(instances_.begin(), instances_.end(),
                            [effect](const std::unique_ptr<Instance>& instance) { return instance->effect == effect; });
  if (found == instances_.end()) return;
  // REAPER closes an instance's editor, and the window it was shown in, before the instance goes.
  if (HWND window = (*found)->editorWindow) {
    closeEditor(**found);
    DestroyWindow(window);
  }
  // The instance is gone from the host's view before it tears down, as in REAPER: its callbacks meanwhile are
  // answered as for an unknown effect.
  std::unique_ptr<Instance> closing = std::move(*found);
  instances_.erase(found);
  effect->user = nullptr;
  effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
  effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
  // A later instance may get the same address.
  std::lock_guard<std::mutex> lock(automationMutex_);
  // Done after effClose so that changes the plug-in reports while closing are dropped as well;
  // automate records them even for an effect it cannot find.
  automations_.erase(std::remove_if(automations_.begin(), automations_.end(),
                                    [effect](const auto& automation) { return automation.first == effect; }),
                     automations_.end());
}

// Closes instances whose chain entry has disappeared, for example with a deleted track. Each close
// removes an element from instances_ and runs plug-in code, so the search starts afresh instead of
// keeping an iterator. placedInChain spares take FX and instances not yet inserted, for which fxOf
// also finds nothing.
void VstHost::closeInstancesWithoutFx() {
  while (true) {
    const auto orphan = std::find_if(instances_.begin(), instances_.end(), [this](const std::unique_ptr<Instance>& i) {
      return i->placedInChain && !fxOf(*i);
    });
    if (orphan == instances_.end()) return;
    closeInstance((*orphan)->effect);
  }
}

void VstHost::closeAll() {
  while (!instances_.empty()) closeInstance(instances_.back()->effect);
}

VstHost::Instance* VstHost::instanceOf(AEffect* effect) const {
  for (const auto& instance : instances_) {
    if (instance->effect == effect) return instance.get();
  }
  return nullptr;
}

// Both the model address and the GUID must match. An entry that is offline has no plugin pointer
// and so matches no instance, even if the GUIDs agree.
VstHost::Instance* VstHost::instanceOf(const SimFx& fx) const {
  for (const auto& instance : instances_) {
    if (!instance->isTakeFx && fx.plugin == instance->module->model.get() && sameGuid(instance->guid, fx.guid)) {
      return instance.get();
    }
  }
  return nullptr;
}

// Searches the normal and input chains of all tracks in all project tabs, so an FX in a background
// tab still counts as present. The out parameters are written on a match only. The returned
// pointer refers into the chain's vector and is good until that chain changes.
SimFx* VstHost::fxOf(const Instance& instance, MediaTrack** track, int* fxNumber) {
  if (instance.isTakeFx) return nullptr;
  ProjectTabs& tabs = Host::instance().tabs();
  for (int tab = 0; tab < tabs.count(); ++tab) {
    for (SimTrack* simTrack : tabs.byIndex(tab)->allTracks()) {
      for (bool isInput : {false, true}) {
        SimFxChain& chain = chainOf(*simTrack, isInput);
        for (int i = 0; i < chain.count(); ++i) {
          SimFx& fx = chain.fx[static_cast<size_t>(i)];
          if (fx.plugin == instance.module->model.get() && sameGuid(fx.guid, instance.guid)) {
            if (track) *track = simTrack->handle;
            if (fxNumber) *fxNumber = i + (isInput ? inputChainFlag : 0);
            return &fx;
          }
        }
      }
    }
  }
  return nullptr;
}

// --- REAPER's side of the conversation ---

bool VstHost::namedConfigParm(MediaTrack* track, int fx, const char* name, char* buffer, int size) {
  AEffect* effect = instanceAt(track, fx);
  if (!effect) return false;
  // The vendor call packs its arguments into the generic slots: the name's address goes in value,
  // the output buffer in ptr and the buffer size, as a float, in opt. Only the agreed reply value
  // counts as an answer.
  return effect->dispatcher(effect, effVendorSpecific, kReaperNamedConfigParamIndex,
                            reinterpret_cast<std::intptr_t>(name), buffer,
                            static_cast<float>(size)) == kReaperNamedConfigParamAnswered;
}

std::intptr_t VstHost::parentTrack(Instance& instance) {
  MediaTrack* track = instance.takeTrack;
  // A take FX answers with its stored track. For others fxOf overwrites track when the entry is
  // found; otherwise the plug-in gets null and the answer is not counted.
  if (!instance.isTakeFx && !fxOf(instance, &track)) track = nullptr;
  if (track) ++instance.parentTrackAnswers;
  return reinterpret_cast<std::intptr_t>(track);
}

int VstHost::parentTrackAnswers(AEffect* effect) const {
  const Instance* instance = instanceOf(effect);
  return instance ? instance->parentTrackAnswers.load() : 0;
}

// Records the report first, under the lock, then copies the value into the chain entry so the
// project sees what the plug-in changed. An index outside the entry's parameters is still recorded
// but not copied.
void VstHost::automate(AEffect* effect, int index, float value) {
  {
    std::lock_guard<std::mutex> lock(automationMutex_);
    automations_.emplace_back(effect, std::make_pair(index, value));
  }
  Instance* instance = instanceOf(effect);
  if (!instance) return;  // reported during creation, before the host knows the effect
  SimFx* fx = fxOf(*instance);
  if (fx && index >= 0 && index < fx->parameterCount()) fx->values[static_cast<size_t>(index)] = value;
}

// Entry point for every call from a plug-in, possibly on the audio thread and possibly before its
// instance is registered. Cases that need the host or the instance therefore test for null, and
// opcodes not handled here return 0.
std::intptr_t VstHost::hostCallback(AEffect* effect, std::int32_t opcode, std::int32_t index, std::intptr_t value,
                                    void* ptr, float opt) {
  VstHost* host = current();
  switch (opcode) {
    case audioMasterVersion:
      return kVstVersion;
    case audioMasterGetProductString:
      std::snprintf(static_cast<char*>(ptr), kVstTextBufferSize, "%s",
                    Host::instance().settings().hostProductString.c_str());
      return 1;
    case audioMasterAutomate:
      // REAPER records the change; it never calls the plug-in's setParameter back from here.
      if (host) host->automate(effect, index, opt);
      return 0;
    case audioMasterGetTime:
      if (!host) return 0;
      {
        // One record per asking thread: the host's MIDI call and an audio block may ask at the same time, and each
        // reads its answer after the lock is gone.
        thread_local VstTimeInfo time{};
        std::lock_guard<std::mutex> lock(host->timeMutex_);
        // The audio thread asks while the main thread may close or switch tabs: the tab list itself is not read.
        time = hostTime(host->transport_, host->samplePos_, Host::instance().audio().sampleRate,
                        Host::instance().tabs().currentForAudio().tempo);
        // The address stays valid after the lock is released because the record belongs to the
        // calling thread; its contents last until that thread asks again.
        return reinterpret_cast<std::intptr_t>(&time);
      }
    case audioMasterSizeWindow:
      if (Instance* instance = host ? host->instanceOf(effect) : nullptr) {
        // Width arrives in index and height in value. Without an open editor there is no window to
        // size, so the request is declined with 0.
        if (!instance->editorWindow) return 0;
        sizeEditorWindow(instance->editorWindow, index, static_cast<int>(value));
        return 1;
      }
      return 0;
    case audioMasterProcessEvents:
      if (Instance* instance = host ? host->instanceOf(effect) : nullptr) {
        const auto* events = static_cast<const VstEvents*>(ptr);
        std::lock_guard<std::mutex> lock(instance->midiMutex);
        for (int i = 0; events && i < events->numEvents; ++i) {
          const VstEvent* event = vstEventAt(*events, i);
          // Other event types are skipped. The three bytes are copied out because the event list
          // is the plug-in's and need not outlive this call.
          if (event->type != kVstMidiType) continue;
          const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
          instance->sentMidi.push_back({static_cast<unsigned char>(midi->midiData[0]),
                                        static_cast<unsigned char>(midi->midiData[1]),
                                        static_cast<unsigned char>(midi->midiData[2])});
        }
      }
      return 1;
    case kReaperHostOpcode:
      if (index == kReaperGetApiFunction) {
        return reinterpret_cast<std::intptr_t>(getFunction(static_cast<const char*>(ptr)));
      }
      if (index == kReaperGetFxContext) {
        Instance* instance = host ? host->instanceOf(effect) : nullptr;
        if (!instance) return 0;
        // A track FX gets its track here but 0 for the take question below; a take FX gets an
        // answer to both.
        if (value == kReaperFxContextParentTrack) return host->parentTrack(*instance);
        if (value == kReaperFxContextParentTake) {
          return instance->isTakeFx ? reinterpret_cast<std::intptr_t>(&takeHandle) : 0;
        }
      }
      return 0;
    default:
      return 0;
  }
}

// --- MIDI, audio and state ---

void VstHost::sendMidi(AEffect* effect, const std::vector<unsigned char>& bytes, int frameOffset) {
  Instance* instance = instanceOf(effect);
  if (!instance) throw std::invalid_argument("sendMidi: unknown instance");
  VstMidiEvent event{};
  event.type = kVstMidiType;
  // The size excludes the type and byteSize fields themselves: a 32-byte struct would report 32 -
  // 8 = 24.
  event.byteSize = static_cast<std::int32_t>(sizeof(VstMidiEvent) - 2 * sizeof(std::int32_t));
  event.deltaFrames = frameOffset;
  // Takes at most three bytes; a two-byte message leaves the third at zero because the event was
  // zeroed.
  for (size_t i = 0; i < std::min<size_t>(bytes.size(), 3); ++i) event.midiData[i] = static_cast<char>(bytes[i]);
  std::lock_guard<std::mutex> lock(instance->midiMutex);
  instance->pendingMidi.push_back(event);
}

void VstHost::deliverMidi(Instance& instance) {
  std::vector<VstMidiEvent> events;
  {
    std::lock_guard<std::mutex> lock(instance.midiMutex);
    // The queue is swapped out so the plug-in is called without the lock. A plug-in may send MIDI
    // from inside effProcessEvents, and that callback takes the same non-recursive mutex, so
    // holding it here would deadlock.
    events.swap(instance.pendingMidi);
  }
  if (events.empty()) return;
  // A VstEvents list really holds numEvents pointers: word storage for the head and all of them.
  std::vector<std::intptr_t> storage(2 + events.size() + 2, 0);
  auto* list = reinterpret_cast<VstEvents*>(storage.data());
  list->numEvents = static_cast<std::int32_t>(events.size());
  VstEvent** pointers = list->events;
  // The list points into events, which therefore must stay alive and unchanged until the
  // dispatcher returns. Order is that of sendMidi calls; nothing is sorted by frame offset.
  for (size_t i = 0; i < events.size(); ++i) pointers[i] = reinterpret_cast<VstEvent*>(&events[i]);
  instance.effect->dispatcher(instance.effect, effProcessEvents, 0, 0, list, 0.0f);
}

// Each stage finishes for all instances before the next begins, so every plug-in has its MIDI
// before any of them processes. timeMutex_ is not held while plug-ins run, because their time
// requests take it too.
void VstHost::runAudioBlock(int length) {
  const double sampleRate = Host::instance().audio().sampleRate;
  for (const auto& instance : instances_) {
    const int blockSize = instance->buffers.blockSize();
    if (length > blockSize || sampleRate != instance->sampleRate) {
      // REAPER re-readies its instances when the audio device changes.
      instance->effect->dispatcher(instance->effect, effMainsChanged, 0, 0, nullptr, 0.0f);
      // Buffers grow but do not shrink: after 512, a block of 1024 prepares 1024, and a later
      // block of 256 changes nothing. A new sample rate with a short block keeps the larger size.
      prepare(*instance, std::max(length, blockSize));
    }
  }
  for (const auto& instance : instances_) deliverMidi(*instance);
  Host::instance().audio().runBlock(length);
  for (const auto& instance : instances_) instance->buffers.run(*instance->effect, length);
  // Moved on after processing, so plug-ins asking for the time during the block see its starting
  // position. It advances whether or not the transport is playing.
  std::lock_guard<std::mutex> lock(timeMutex_);
  samplePos_ += length;
}

double VstHost::outputPeak(AEffect* effect) const {
  const Instance* instance = instanceOf(effect);
  return instance ? instance->buffers.outputPeak() : 0.0;
}

bool VstHost::usesDoublePrecision(AEffect* effect) const {
  const Instance* instance = instanceOf(effect);
  return instance && instance->buffers.isDoublePrecision();
}

std::vector<std::vector<unsigned char>> VstHost::midiOutput(AEffect* effect) {
  Instance* instance = instanceOf(effect);
  if (!instance) return {};
  std::lock_guard<std::mutex> lock(instance->midiMutex);
  return instance->sentMidi;
}

std::vector<std::pair<int, float>> VstHost::automations(AEffect* effect) const {
  // Matches by address alone, so reports made while the effect was being created are included, in
  // the order they came.
  std::lock_guard<std::mutex> lock(automationMutex_);
  std::vector<std::pair<int, float>> reported;
  for (const auto& automation : automations_) {
    if (automation.first == effect) reported.push_back(automation.second);
  }
  return reported;
}

void VstHost::setTransportPlaying(bool playing) {
  std::lock_guard<std::mutex> lock(timeMutex_);
  transport_.playing = playing;
}

void VstHost::setTransport(const Transport& transport) {
  std::lock_guard<std::mutex> lock(timeMutex_);
  transport_ = transport;
}

// --- Parameters ---

bool VstHost::setParameter(const SimFx& fx, int index, float value) {
  VstHost* host = current();
  Instance* instance = host ? host->instanceOf(fx) : nullptr;
  if (!instance || index < 0 || index >= instance->effect->numParams) return false;
  instance->effect->setParameter(instance->effect, index, value);
  return true;
}

bool VstHost::formatParameter(const SimFx& fx, int index, std::string& text) {
  VstHost* host = current();
  Instance* instance = host ? host->instanceOf(fx) : nullptr;
  if (!instance || index < 0 || index >= instance->effect->numParams) return false;
  const std::string display = textFromDispatcher(*instance->effect, effGetParamDisplay, index);
  const std::string label = textFromDispatcher(*instance->effect, effGetParamLabel, index);
  // A display of -6.0 with the label dB gives "-6.0 dB"; an empty label adds no trailing space. On
  // failure text is left as it was.
  text = label.empty() ? display : display + " " + label;
  return true;
}

// --- Editors ---

bool VstHost::openEditor(AEffect* effect, HWND window) {
  Instance* instance = instanceOf(effect);
  // One editor per instance: a second open is refused until closeEditor has cleared the window.
  if (!instance || instance->editorWindow || (effect->flags & effFlagsHasEditor) == 0 || !IsWindow(window)) {
    return false;
  }
  ERect* rect = nullptr;
  if (effect->dispatcher(effect, effEditGetRect, 0, 0, &rect, 0.0f) != 0 && rect) {
    sizeEditorWindow(window, rect->right - rect->left, rect->bottom - rect->top);
  }
  // Known before the editor opens: the plug-in may ask for another size while it opens.
  instance->editorWindow = window;
  if (effect->dispatcher(effect, effEditOpen, 0, 0, window, 0.0f) == 0) {
    instance->editorWindow = nullptr;
    return false;
  }
  return true;
}

void VstHost::closeEditorIn(HWND window) {
  for (const auto& instance : instances_) {
    // The null test matters because instances without an open editor hold a null window and would
    // otherwise all match.
    if (window && instance->editorWindow == window) closeEditor(*instance);
  }
}

void VstHost::closeEditor(Instance& instance) {
  // Cleared before the plug-in is told, so a resize request made while its editor closes is
  // declined. The window itself is left to the caller.
  instance.editorWindow = nullptr;
  instance.effect->dispatcher(instance.effect, effEditClose, 0, 0, nullptr, 0.0f);
}

HWND VstHost::editorWindow(AEffect* effect) const {
  const Instance* instance = instanceOf(effect);
  return instance ? instance->editorWindow : nullptr;
}

std::vector<unsigned char> VstHost::saveState(AEffect* effect) {
  void* data = nullptr;
  const std::intptr_t size = effect->dispatcher(effect, effGetChunk, 0, 0, &data, 0.0f);
  // No data is a normal result and gives an empty vector. Otherwise the bytes are copied, as the
  // plug-in keeps ownership of its chunk memory.
  if (size <= 0 || !data) return {};
  const auto* bytes = static_cast<const unsigned char*>(data);
  return std::vector<unsigned char>(bytes, bytes + size);
}

void VstHost::loadState(AEffect* effect, const std::vector<unsigned char>& chunk) {
  // The dispatcher takes a non-const pointer, so the plug-in gets a copy it may write to; that
  // copy is gone when the call returns.
  std::vector<unsigned char> copy = chunk;
  effect->dispatcher(effect, effSetChunk, 0, static_cast<std::intptr_t>(copy.size()), copy.data(), 0.0f);
}

}  // namespace sim

namespace sim {

// --- Project load and save ---

VstHost::Module* VstHost::moduleNamedBy(const std::string& tagLine) {
  const std::string file = tagLineFile(tagLine);
  if (file.empty()) return nullptr;
  for (const auto& module : modules_) {
    if (module->fileName == file) return module.get();
  }
  // A bare name can match only a module already in the list; just a name with a folder is worth
  // trying to load.
  if (!isModulePath(file)) return nullptr;
  try {
    return &moduleAt(file);
  } catch (const std::runtime_error&) {
    return nullptr;  // a missing or broken module: its FX stays offline, as in REAPER
  }
}

// Brings offline chain entries to life from their stored tag blocks and returns how many
// succeeded. Entries that already have a plugin are skipped, so calling it again does not
// duplicate instances. The track is looked up on each pass because creating an instance can change
// the tracks.
int VstHost::instantiateChunkFx(MediaTrack* track) {
  Host& host = Host::instance();
  int made = 0;
  for (bool isInput : {false, true}) {
    for (int i = 0;; ++i) {
      SimTrack* simTrack = host.track(track, "instantiateChunkFx");
      if (!simTrack) throw std::invalid_argument("instantiateChunkFx: no such track");
      SimFx* fx = chainOf(*simTrack, isInput).at(i);
      if (!fx) break;
      // A block needs its tag line and its closing line, or the range below would be reversed. A
      // block of four lines yields the middle two as state.
      if (fx->plugin || fx->tagBlock.size() < 2) continue;
      Module* module = moduleNamedBy(fx->tagBlock.front());
      if (!module) continue;
      const std::vector<std::string> state(fx->tagBlock.begin() + 1, fx->tagBlock.end() - 1);
      // Copied now because fx may dangle once createInstance has run plug-in code.
      const GUID guid = fx->guid;
      const bool enabled = fx->enabled;
      AEffect* effect = createInstance(*module);
      if (!effect) continue;
      // Creating the instance may have changed REAPER's tracks: look the FX up again.
      SimFx* slot = chainOf(*host.track(track, "instantiateChunkFx"), isInput).at(i);
      *slot = SimFx::create(*module->model, guid);
      slot->enabled = enabled;
      Instance& instance = *instanceOf(effect);
      // The saved GUID is kept so the project's references still fit. It is set before
      // restoreState, which finds the chain entry through it to store the parameter values.
      instance.guid = guid;
      instance.placedInChain = true;
      restoreState(instance, state);
      ++made;
    }
  }
  return made;
}

// A plug-in with chunks gets its chunk back; one without gets its parameter values, in REAPER's parameter dump.
void VstHost::restoreState(Instance& instance, const std::vector<std::string>& lines) {
  AEffect* effect = instance.effect;
  if ((effect->flags & effFlagsProgramChunks) != 0) {
    std::string base64;
    // The base64 text may be split over several lines, so it is joined before decoding. Text that
    // is empty or does not decode leaves the plug-in in its initial state.
    for (const std::string& line : lines) base64 += line;
    std::vector<unsigned char> chunk;
    if (!base64.empty() && decodeBase64(base64, chunk)) loadState(effect, chunk);
    return;
  }
  const PluginModel& model = *instance.module->model;
  std::vector<float> values = model.defaultValues();
  if (lines.empty() || !model.readState(lines, values)) return;
  for (int i = 0; i < static_cast<int>(values.size()); ++i) effect->setParameter(effect, i, values[static_cast<size_t>(i)]);
  if (SimFx* fx = fxOf(instance)) {
    // Values are read back instead of copied from the dump, because a plug-in may round or limit
    // what it is given.
    for (int i = 0; i < fx->parameterCount(); ++i) fx->values[static_cast<size_t>(i)] = effect->getParameter(effect, i);
  }
}

// Counterpart of restoreState, choosing by the same flag: one base64 line for a plug-in with
// chunks, none if its chunk is empty, and the parameter dump for the others.
std::vector<std::string> VstHost::stateLines(Instance& instance) {
  AEffect* effect = instance.effect;
  if ((effect->flags & effFlagsProgramChunks) != 0) {
    const std::string state = encodeBase64(saveState(effect));
    return state.empty() ? std::vector<std::string>{} : std::vector<std::string>{state};
  }
  std::vector<float> values;
  for (int i = 0; i < effect->numParams; ++i) values.push_back(effect->getParameter(effect, i));
  return instance.module->model->writeState(values);
}

std::string VstHost::trackChunk(MediaTrack* track) {
  SimTrack* simTrack = Host::instance().track(track, "trackChunk");
  if (!simTrack) throw std::invalid_argument("trackChunk: no such track");
  // Each instance's block is rewritten with its state; the block's FXID line (after it) says whose block it was.
  std::istringstream lines(writeTrackChunk(*simTrack));
  std::vector<std::string> out;
  size_t stateStart = 0;
  size_t stateEnd = 0;
  bool inInstanceBlock = false;
  for (std::string line; std::getline(lines, line);) {
    // A module gets its model with its first instance, so one without a model has no block to
    // rewrite. The tag line must match in full.
    const bool opensInstanceBlock = std::any_of(modules_.begin(), modules_.end(), [&](const auto& module) {
      return module->model && line == module->model->tagLine();
    });
    if (opensInstanceBlock) {
      inInstanceBlock = true;
      out.push_back(line);
      stateStart = out.size();
      continue;
    }
    if (inInstanceBlock && line == ">") {
      inInstanceBlock = false;
      stateEnd = out.size();
    }
    // stateStart is the index after the tag line and stateEnd that of the closing line. With the
    // tag at 10 and two state lines, 11 to 13 is replaced, leaving the tag and the closing line
    // alone. Zero means no finished block is waiting. A block whose FXID matches no instance keeps
    // its written text.
    if (!inInstanceBlock && line.compare(0, 5, "FXID ") == 0 && stateEnd > 0) {
      GUID guid{};
      if (parseGuid(line.substr(5), guid)) {
        for (const auto& instance : instances_) {
          if (instance->isTakeFx || !sameGuid(instance->guid, guid)) continue;
          const std::vector<std::string> state = stateLines(*instance);
          out.erase(out.begin() + static_cast<std::ptrdiff_t>(stateStart),
                    out.begin() + static_cast<std::ptrdiff_t>(stateEnd));
          out.insert(out.begin() + static_cast<std::ptrdiff_t>(stateStart), state.begin(), state.end());
        }
      }
      // Reset after the first FXID, so the FXID of a following FX that is not an instance cannot
      // rewrite this block again.
      stateEnd = 0;
    }
    out.push_back(line);
  }
  std::string text;
  for (const std::string& line : out) text += line + "\n";
  return text;
}

}  // namespace sim
