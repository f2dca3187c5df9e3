// The bundled example project, played with the plug-in module as tessaron-sim plays it: its instance comes back in
// its input chain with its FX GUID, locates itself, and the project saves and loads again with it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "sim/ProjectFile.h"
#include "tests/e2e/DemoThirdPartyEffect.h"
#include "tests/e2e/ModuleInReaper.h"

namespace {

std::string exampleProject() {
  std::ifstream file(std::string(TESSARON_EXAMPLES_DIR) + "/demo-project.rpp");
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

class ExampleProjectTest : public ModuleInReaper {};

TEST_F(ExampleProjectTest, TheProjectsInstanceLocatesItselfAndSurvivesSaveAndLoad) {
  // The third-party plug-in on "Keys" comes back too where it loads.
  const int instances = 1 + (demoThirdPartyEffectLoads() ? 1 : 0);
  ASSERT_EQ(sim::loadProjectFile(exampleProject(), *host), instances);
  MediaTrack* controller = GetTrack(nullptr, 1);
  ASSERT_NE(host->instanceAt(controller, 0x1000000), nullptr);
  char guid[64] = {};
  guidToString(TrackFX_GetFXGUID(controller, 0x1000000), guid);
  EXPECT_STREQ(guid, "{9C5B2E71-6D3A-4B8F-A1E4-7F0C3D2B5E92}");
  EXPECT_EQ(instanceIdAnswer(controller, 0x1000000), "0");

  reaper.runMainLoopCycles(4);
  EXPECT_EQ(host->parentTrackAnswers(host->instanceAt(controller, 0x1000000)), 1);
  EXPECT_EQ(reaper.consoleText(), "");

  const std::string saved = sim::writeProjectFile(*host);
  EXPECT_NE(saved.find("<VST \"VSTi: Tessaron (Zorvantic)\" Tessaron.dll 0 \"\" 2054583411"), std::string::npos);
  host.reset();
  reaper.reset();
  host = std::make_unique<sim::VstHost>(module().entry());
  ASSERT_EQ(sim::loadProjectFile(saved, *host), instances);
  EXPECT_NE(host->instanceAt(GetTrack(nullptr, 1), 0x1000000), nullptr);
}

}  // namespace
