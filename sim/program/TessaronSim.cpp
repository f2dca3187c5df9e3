// tessaron-sim: boots the simulated REAPER on a project file, loads the plug-in module, shows the tracks and what a
// user sees of each instance's start-up; with a state and a controller script it hands the state to the played
// instance, plays the script in simulated time and prints the timeline and the state saved at the end. The usage
// (DemoOptions.cpp) and the controller script format (ControllerScript.cpp) say more.
#include "sim/program/ControllerScript.h"
#include "sim/program/DemoOptions.h"
#include "sim/program/DemoSession.h"

#include <iostream>

int main(int argc, char** argv) {
  try {
    const sim::DemoOptions options = sim::parseDemoOptions(argc, argv);
    if (options.help) {
      std::cout << sim::demoUsage << sim::controllerScriptFormat;
      return 0;
    }
    sim::runDemo(options, std::cout);
    return 0;
  } catch (const sim::UsageError& e) {
    std::cerr << "tessaron-sim: " << e.what() << "\n" << sim::demoUsage << sim::controllerScriptFormat;
    return 2;
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << "tessaron-sim: " << e.what() << "\n";
    return 1;
  }
}
