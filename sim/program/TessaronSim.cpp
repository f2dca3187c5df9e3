// tessaron-sim: boots the simulated REAPER on a project file, loads the plug-in module, puts an instance of it onto a
// track and shows what a user would see: the tracks and their FX, each instance's start-up status, instance ID and
// the track and chain it found itself in, REAPER's console and the message boxes.
//
//   tessaron-sim --module <module file> --project <project file> [--track <n>] [--input-chain]
//                [--host-product <text>] [--withhold <REAPER function>] [--save <project file>]
#include "platform/win32/headless.h"
#include "sim/Api.h"
#include "sim/Driver.h"
#include "sim/Host.h"
#include "sim/PluginModule.h"
#include "sim/ProjectFile.h"
#include "sim/VstHost.h"

#include <boost/filesystem.hpp>

#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Options {
  std::string module;
  std::string project;
  int track = 1;
  bool inputChain = false;
  std::string hostProduct;
  std::vector<std::string> withheld;
  std::string save;
};

const char* const usage =
    "usage: tessaron-sim --module <module file> --project <project file> [--track <n>] [--input-chain]\n"
    "                    [--host-product <text>] [--withhold <REAPER function>] [--save <project file>]\n";

Options parseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::invalid_argument(option + " needs a value");
      return argv[++i];
    };
    if (option == "--module") {
      options.module = value();
    } else if (option == "--project") {
      options.project = value();
    } else if (option == "--track") {
      options.track = std::stoi(value());
    } else if (option == "--input-chain") {
      options.inputChain = true;
    } else if (option == "--host-product") {
      options.hostProduct = value();
    } else if (option == "--withhold") {
      options.withheld.push_back(value());
    } else if (option == "--save") {
      options.save = value();
    } else {
      throw std::invalid_argument("unknown option " + option);
    }
  }
  if (options.module.empty() || options.project.empty()) throw std::invalid_argument("--module and --project are needed");
  return options;
}

std::string readFile(const std::string& path) {
  std::ifstream file(path);
  if (!file) throw std::runtime_error("Cannot read " + path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string trackLabel(MediaTrack* track) {
  const int number = sim::Host::instance().projectOf(track)->indexOf(track) + 1;
  return "track " + std::to_string(number) + " \"" + sim::Driver().trackState(track)->name + "\"";
}

std::string fxPlace(int fx) {
  const bool input = fx >= 0x1000000;
  return std::string(input ? "input FX chain" : "FX chain") + ", slot " + std::to_string((input ? fx - 0x1000000 : fx) + 1);
}

void showTracks(ReaProject* project) {
  for (int i = 0; i < sim::CountTracks(project); ++i) {
    MediaTrack* track = sim::GetTrack(project, i);
    std::cout << "  " << trackLabel(track) << "\n";
    for (int fx = 0; fx < sim::TrackFX_GetCount(track) + sim::TrackFX_GetRecCount(track); ++fx) {
      const int number = fx < sim::TrackFX_GetCount(track) ? fx : fx - sim::TrackFX_GetCount(track) + 0x1000000;
      char name[256] = {};
      sim::TrackFX_GetFXName(track, number, name, sizeof name);
      std::cout << "    " << fxPlace(number) << ": " << name << "\n";
    }
  }
}

void showInstance(sim::VstHost& host, AEffect* effect, const std::vector<HeadlessMessageBox>& boxes) {
  MediaTrack* track = nullptr;
  int fx = -1;
  if (!host.locate(effect, track, fx)) {
    std::cout << "  an instance in no track chain\n";
    return;
  }
  std::cout << "  Instance on " << trackLabel(track) << ", " << fxPlace(fx) << "\n";
  std::cout << "    Start-up status: ";
  // Only a failed start-up shows a message box.
  std::cout << (boxes.empty() ? "Ok\n" : "failed (see the message box below)\n");
  // As REAPER reads it: the instance's named configuration parameter, and its parameter 0.
  char id[16] = {};
  const bool answered = host.namedConfigParm(track, fx, "TessaronInstance", id, sizeof id);
  char parameterName[64] = {};
  sim::TrackFX_GetParamName(track, fx, 0, parameterName, sizeof parameterName);
  std::cout << "    Instance ID: " << (answered ? id : "none (not registered)") << " (parameter \""
            << parameterName << "\" = " << effect->getParameter(effect, 0) * 100000 << ")\n";
  std::cout << "    Own track: " << (host.parentTrackAnswers(effect) > 0 ? "found, " + trackLabel(track) + ", " + fxPlace(fx) : "not found")
            << "\n";
}

int run(const Options& options) {
  sim::Driver reaper;
  reaper.reset();
  // REAPER's settings folder lives in a folder of its own, never the user's.
  const boost::filesystem::path appData =
      boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("tessaron-sim-%%%%-%%%%");
  boost::filesystem::create_directories(appData / "REAPER");
  reaper.setAppDataFolder(appData.string());
  if (!options.hostProduct.empty()) reaper.setHostProductString(options.hostProduct);
  for (const std::string& name : options.withheld) reaper.withholdFunction(name);

  sim::PluginModule module(options.module);
  int made = 0;
  {
    sim::VstHost host(module.entry(), "Tessaron.dll");
    made = sim::loadProjectFile(readFile(options.project), host);
    ReaProject* project = reaper.currentProject();
    if (options.track < 1 || options.track > sim::CountTracks(project)) {
      throw std::invalid_argument("the project has no track " + std::to_string(options.track));
    }
    const int added = host.addInstance(sim::GetTrack(project, options.track - 1), options.inputChain);
    const std::vector<HeadlessMessageBox> boxes = reaper.messageBoxes();
    // The instance looks for its own track in the next main-loop cycles: four at most.
    reaper.runMainLoopCycles(4);
    host.runAudioBlock();

    std::cout << "Simulated REAPER " << sim::Host::instance().settings().version << ", host product \""
              << reaper.hostProductString() << "\"\n";
    std::cout << "Project " << options.project << ":\n";
    showTracks(project);
    std::cout << "Plug-in module " << module.fileName() << ": " << made << " instance(s) from the project, 1 added ("
              << (added >= 0 ? fxPlace(added) + " of track " + std::to_string(options.track) : "refused") << ")\n";
    for (AEffect* effect : host.instances()) showInstance(host, effect, boxes);
    std::cout << "REAPER console:\n" << (reaper.consoleText().empty() ? "  (empty)\n" : reaper.consoleText());
    std::cout << "Message boxes:\n";
    if (boxes.empty()) std::cout << "  (none)\n";
    for (const HeadlessMessageBox& box : boxes) std::cout << "  [" << box.caption << "] " << box.text << "\n";
    if (!options.save.empty()) {
      std::ofstream(options.save) << sim::writeProjectFile(host);
      std::cout << "Saved the project to " << options.save << "\n";
    }
  }
  reaper.reset();
  boost::system::error_code ignored;
  boost::filesystem::remove_all(appData, ignored);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(parseOptions(argc, argv));
  } catch (const std::invalid_argument& e) {
    std::cerr << "tessaron-sim: " << e.what() << "\n" << usage;
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "tessaron-sim: " << e.what() << "\n";
    return 1;
  }
}
