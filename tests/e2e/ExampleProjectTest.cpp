// The bundled example project, played with the plug-in module as tessaron-sim plays it: its instance comes back in
// its input chain with its FX GUID, locates itself, and the project saves and loads again with it. Its variant for
// both systems leaves out only the Linux-only plug-in.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "sim/ProjectFile.h"
#include "tests/e2e/DemoThirdPartyEffect.h"
#include "tests/e2e/ModuleInReaper.h"

namespace {

std::string exampleProject(const char* fileName = "demo-project.rpp") {
  std::ifstream file(std::string(TESSARON_EXAMPLES_DIR) + "/" + fileName);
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

// The demo's timelines of Linux and Windows are compared on the variant (scripts/windows.sh), so it follows the
// bundled project in all but the Linux-only plug-in: that FX's lines, from its BYPASS line to its WAK line.
TEST(PortableExampleProjectTest, IsTheBundledProjectWithoutItsLinuxOnlyPlugIn) {
  std::string bundled = exampleProject();
  const std::size_t module = bundled.find(demoThirdPartyEffect);
  ASSERT_NE(module, std::string::npos);
  const std::size_t begin = bundled.rfind("      BYPASS ", module);
  const std::size_t end = bundled.find("WAK 0\n", module);
  ASSERT_NE(begin, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  bundled.erase(begin, end + std::strlen("WAK 0\n") - begin);
  EXPECT_EQ(bundled, exampleProject("demo-project-portable.rpp"));
}

}  // namespace
