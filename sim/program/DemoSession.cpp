#include "sim/program/DemoSession.h"

#include "platform/win32/headless.h"
#include "sim/Api.h"
#include "sim/Driver.h"
#include "sim/Host.h"
#include "sim/PluginModule.h"
#include "sim/ProjectFile.h"
#include "sim/TemporaryFolder.h"
#include "sim/VstHost.h"
#include "sim/program/ControllerScript.h"
#include "sim/program/EditorPicture.h"
#include "sim/program/MidiText.h"
#include "sim/program/ReaperSnapshot.h"
#include "sim/program/ScriptPlayer.h"
#include "sim/program/Timeline.h"
#include "tessaron/plugin/StateFile.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

namespace sim {

namespace {

using tessaron::StateFile;
using tessaron::stateTextOfChunk;

constexpr int inputChainFlag = 0x1000000;

std::string readFile(const std::string& path) {
  std::ifstream file(path);
  if (!file) throw std::runtime_error("Cannot read " + path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The input files, read and checked before REAPER boots.
struct Inputs {
  std::string project;
  std::optional<StateFile> state;
  std::optional<ControllerScript> script;
};

Inputs readInputs(const DemoOptions& options) {
  Inputs inputs;
  inputs.project = readFile(options.project);
  if (!options.state.empty()) inputs.state = StateFile::parse(readFile(options.state), options.state);
  if (!options.script.empty()) inputs.script = ControllerScript::parse(readFile(options.script), options.script);
  return inputs;
}

std::string fxPlace(int fx) {
  const bool input = fx >= inputChainFlag;
  return std::string(input ? "input FX chain" : "FX chain") + ", slot " +
         std::to_string((input ? fx - inputChainFlag : fx) + 1);
}

void showTracks(std::ostream& out) {
  for (int i = 0; i < CountTracks(nullptr); ++i) {
    MediaTrack* track = GetTrack(nullptr, i);
    out << "  " << trackLabel(track) << "\n";
    for (int fx = 0; fx < TrackFX_GetCount(track) + TrackFX_GetRecCount(track); ++fx) {
      const int number = fx < TrackFX_GetCount(track) ? fx : fx - TrackFX_GetCount(track) + inputChainFlag;
      char name[256] = {};
      TrackFX_GetFXName(track, number, name, sizeof name);
      out << "    " << fxPlace(number) << ": " << name << "\n";
    }
    for (int send = 0; send < GetTrackNumSends(track, 0); ++send) {
      char name[256] = {};
      GetTrackSendName(track, send, name, sizeof name);
      out << "    send " << send + 1 << " to \"" << name << "\"\n";
    }
  }
}

void showInstance(std::ostream& out, VstHost& host, AEffect* effect, AEffect* played,
                  const std::vector<HeadlessMessageBox>& boxes) {
  MediaTrack* track = nullptr;
  int fx = -1;
  if (!host.locate(effect, track, fx)) {
    out << "  an instance in no track chain\n";
    return;
  }
  out << "  Instance on " << trackLabel(track) << ", " << fxPlace(fx) << (effect == played ? " (played)" : "")
      << "\n";
  out << "    Start-up status: ";
  // Only a failed start-up shows a message box.
  out << (boxes.empty() ? "Ok\n" : "failed (see the message box below)\n");
  // As REAPER reads it: the instance's named configuration parameter, and its parameter 0.
  char id[16] = {};
  const bool answered = host.namedConfigParm(track, fx, "TessaronInstance", id, sizeof id);
  char parameterName[64] = {};
  TrackFX_GetParamName(track, fx, 0, parameterName, sizeof parameterName);
  out << "    Instance ID: " << (answered ? id : "none (not registered)") << " (parameter \"" << parameterName
      << "\" = " << effect->getParameter(effect, 0) * 100000 << ")\n";
  out << "    Own track: "
      << (host.parentTrackAnswers(effect) > 0 ? "found, " + trackLabel(track) + ", " + fxPlace(fx) : "not found")
      << "\n";
}

std::string inputName(int id) { return "MIDI In " + std::to_string(id); }
std::string outputName(int id) { return "MIDI Out " + std::to_string(id); }

// The devices REAPER needs: what the state names and what the script plays into.
struct Devices {
  std::set<int> inputs;
  std::vector<int> outputs;
};

Devices devicesFor(const Inputs& inputs) {
  Devices devices;
  if (inputs.state) {
    for (int id : inputs.state->inputDevices()) devices.inputs.insert(id);
    if (const auto feedback = inputs.state->feedbackDevice()) devices.outputs.push_back(*feedback);
  }
  if (inputs.script) {
    for (int id : inputs.script->devices()) devices.inputs.insert(id);
  }
  return devices;
}

void showDevices(std::ostream& out, const Devices& devices) {
  if (devices.inputs.empty() && devices.outputs.empty()) return;
  out << "MIDI devices:\n";
  for (int id : devices.inputs) out << "  input " << id << " \"" << inputName(id) << "\"\n";
  for (int id : devices.outputs) out << "  output " << id << " \"" << outputName(id) << "\"\n";
}

// The played instance: the one the user adds with --track, else the project's first, else one added to track 1.
AEffect* playedInstance(const DemoOptions& options, VstHost& host, int& added) {
  added = -1;
  const int track = options.track.value_or(1);
  if (options.track || host.instances().empty()) {
    if (track < 1 || track > CountTracks(nullptr)) {
      throw UsageError("the project has no track " + std::to_string(track));
    }
    added = host.addInstance(GetTrack(nullptr, track - 1), options.inputChain);
    return added >= 0 ? host.instances().back() : nullptr;
  }
  return host.instances().front();
}

// Lets what the start-up left on REAPER's main-thread timers (the feedback of a loaded state waits 10 ms for more)
// run out: two more main-loop cycles at REAPER's pace, each followed by an audio block that sends what is due.
void settle(Driver& reaper, VstHost& host) {
  for (int cycle = 0; cycle < 2; ++cycle) {
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ScriptPlayer::mainLoopIntervalMs));
    reaper.runMainLoopCycle();
    host.runAudioBlock(ScriptPlayer::blockLength);
  }
}

// The MIDI sent to REAPER's output devices while the project opened: the plug-in's first feedback, which brings the
// controller up to date.
void showStartUpMidi(std::ostream& out, Driver& reaper, const Devices& devices) {
  for (int device : devices.outputs) {
    const std::vector<SentMidiMessage> sent = reaper.sentMidi(device);
    if (sent.empty()) continue;
    out << "MIDI sent to output " << device << " at start-up:\n";
    for (const SentMidiMessage& message : sent) out << "  " << describeMidi(message.bytes) << "\n";
  }
}

void showConsoleAndBoxes(std::ostream& out, Driver& reaper, const std::vector<HeadlessMessageBox>& boxes) {
  out << "REAPER console:\n" << (reaper.consoleText().empty() ? "  (empty)\n" : reaper.consoleText());
  out << "Message boxes:\n";
  if (boxes.empty()) out << "  (none)\n";
  for (const HeadlessMessageBox& box : boxes) out << "  [" << box.caption << "] " << box.text << "\n";
}

void playScript(std::ostream& out, Driver& reaper, VstHost& host, AEffect* played, const Devices& devices,
                const ControllerScript& script, const std::string& fileName) {
  out << "\nTimeline of " << fileName << " (audio blocks of " << ScriptPlayer::blockLength << " samples at "
      << ScriptPlayer::sampleRate / 1000 << " kHz, a main-loop cycle every " << ScriptPlayer::mainLoopIntervalMs
      << " ms):\n";
  Timeline timeline(out);
  ScriptPlayer(reaper, host, played, devices.outputs, timeline).play(script);
}

void showSavedState(std::ostream& out, VstHost& host, AEffect* played) {
  out << "\nState saved by the played instance (effGetChunk):\n";
  const std::vector<unsigned char> chunk = host.saveState(played);
  out << (chunk.empty() ? "  (none)\n" : stateTextOfChunk(chunk));
}

std::string addedText(const DemoOptions& options, int made, int added) {
  if (added >= 0) return "1 added (" + fxPlace(added) + " of track " + std::to_string(options.track.value_or(1)) + ")";
  return options.track || made == 0 ? "1 refused" : "none added";
}

// Whether the plug-in reported, after the first `seen` console messages, a state it could not read.
bool saysNotValid(const std::vector<std::string>& messages, size_t seen) {
  for (size_t i = seen; i < messages.size(); ++i) {
    if (messages[i].find(" is not valid") != std::string::npos) return true;
  }
  return false;
}

// REAPER's settings folder, in a folder of its own (never the user's), gone when the session ends.
class AppDataFolder {
 public:
  AppDataFolder()
      : path_(makeTemporaryFolder("tessaron-sim")) {
    std::filesystem::create_directories(path_ / "REAPER");
  }
  ~AppDataFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

// The simulated REAPER, reset when the session ends, however it ends.
struct ResetReaper {
  ResetReaper() { reaper.reset(); }
  ~ResetReaper() { reaper.reset(); }
  Driver reaper;
};

void configureReaper(Driver& reaper, const DemoOptions& options, const Devices& devices,
                     const std::string& appDataFolder) {
  reaper.setAppDataFolder(appDataFolder);
  if (!options.hostProduct.empty()) reaper.setHostProductString(options.hostProduct);
  for (const std::string& name : options.withheld) reaper.withholdFunction(name);
  // The same GUIDs on every run, so that a saved state reads the same.
  reaper.seedGuids(1);
  reaper.setSampleRate(ScriptPlayer::sampleRate);
  for (int id : devices.inputs) reaper.setMidiInput(id, inputName(id));
  for (int id : devices.outputs) reaper.setMidiOutput(id, outputName(id));
}

// What opening the project gave.
struct StartUp {
  int made = 0;    // instances the project brought
  int added = -1;  // REAPER's FX number of the instance added, -1 for none
  AEffect* played = nullptr;
  std::vector<HeadlessMessageBox> boxes;
  bool stateRejected = false;
};

StartUp openProject(const DemoOptions& options, const Inputs& inputs, Driver& reaper, VstHost& host) {
  StartUp startUp;
  try {
    loadProjectFile(inputs.project, host);
    // The project's other plug-ins (third-party ones) are REAPER's business, not the played module's.
    startUp.made = static_cast<int>(host.instances().size());
  } catch (const ProjectFileError& e) {
    throw ProjectFileError(options.project + ": " + e.what());
  }
  startUp.played = playedInstance(options, host, startUp.added);
  // REAPER hands a project's state to an instance right after creating it, before its first main-loop cycle.
  const size_t consoleBefore = reaper.consoleMessages().size();
  if (inputs.state && startUp.played) host.loadState(startUp.played, inputs.state->chunk());
  startUp.stateRejected = inputs.state && saysNotValid(reaper.consoleMessages(), consoleBefore);
  startUp.boxes = reaper.messageBoxes();
  // The instance looks for its own track in the next main-loop cycles: four at most.
  reaper.runMainLoopCycles(4);
  host.runAudioBlock(ScriptPlayer::blockLength);
  settle(reaper, host);
  return startUp;
}

void showStartUp(std::ostream& out, const DemoOptions& options, const Inputs& inputs, const Devices& devices,
                 const PluginModule& module, VstHost& host, const StartUp& startUp) {
  Driver reaper;
  out << "Simulated REAPER " << Host::instance().settings().version << ", host product \""
      << reaper.hostProductString() << "\"\n";
  out << "Project " << options.project << ":\n";
  showTracks(out);
  showDevices(out, devices);
  out << "Plug-in module " << module.fileName() << ": " << startUp.made << " instance(s) from the project, "
      << addedText(options, startUp.made, startUp.added) << "\n";
  for (AEffect* effect : host.instances()) showInstance(out, host, effect, startUp.played, startUp.boxes);
  if (inputs.state) {
    out << "State " << options.state << ": " << inputs.state->mappingCount() << " mapping(s) handed to the played "
        << "instance through its state chunk\n";
  }
  showStartUpMidi(out, reaper, devices);
  showConsoleAndBoxes(out, reaper, startUp.boxes);
}

}  // namespace

void runDemo(const DemoOptions& options, std::ostream& out) {
  const Inputs inputs = readInputs(options);
  const Devices devices = devicesFor(inputs);

  // The module outlives REAPER's reset: the reset may still reach code of it (registrations it left behind).
  PluginModule module(options.module);
  ResetReaper resetReaper;
  Driver& reaper = resetReaper.reaper;
  const AppDataFolder appData;
  configureReaper(reaper, options, devices, appData.path());
  VstHost host(module.entry(), "Tessaron.dll");
  const StartUp startUp = openProject(options, inputs, reaper, host);

  showStartUp(out, options, inputs, devices, module, host, startUp);
  if (startUp.stateRejected) {
    throw StateRejected("the plug-in could not read the state in " + options.state + " (see REAPER's console above)");
  }
  if (startUp.played && inputs.script) {
    playScript(out, reaper, host, startUp.played, devices, *inputs.script, options.script);
  }
  if (startUp.played && (inputs.state || inputs.script)) showSavedState(out, host, startUp.played);
  if (!options.save.empty()) {
    std::ofstream(options.save) << writeProjectFile(host);
    out << "Saved the project to " << options.save << "\n";
  }
  if (!options.editorPicture.empty()) {
    if (!startUp.played) throw std::runtime_error("there is no played instance whose editor could be drawn");
    writeEditorPicture(out, reaper, host, startUp.played, options.editorPicture);
  }
  if (!options.mappingEditorPicture.empty()) {
    if (!startUp.played) throw std::runtime_error("there is no played instance whose mapping editor could be drawn");
    writeMappingEditorPicture(out, reaper, host, startUp.played, options.mappingEditorNumber,
                              options.mappingEditorPicture);
  }
}

}  // namespace sim
