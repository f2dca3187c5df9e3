/*
 * Checks how the registered project config record passes its callbacks on to the handlers. The
 * tests call the record's functions directly, in the place of REAPER, and each handler writes its
 * calls into one list shared through the fixture, so the order across handlers can be compared.
 * Beginning a load and saving reach all three handlers, while a line stops at the first one that
 * returns true.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrum/Reaper.h"
#include "sim/Host.h"
#include "tests/kestrum/WrapperSingletons.h"

namespace kestrum {
namespace {

class ProjectConfigHookTest : public WrapperSingletons {
 protected:
  // The record the singleton registered, as REAPER holds it.
  project_config_extension_t& registration() { return *sim::Host::instance().projectConfigs().at(0); }

  // The name and the answer are captured by value because the handler outlives this call. The
  // fixture is captured by pointer, so it must still exist whenever a handler runs.
  ProjectConfigHandler handler(const std::string& name, bool consumes) {
    return ProjectConfigHandler{
        [this, name, consumes](const char* line, ProjectStateContext*, bool, project_config_extension_t*) {
          calls.push_back(name + " reads " + line);
          return consumes;
        },
        [this, name](bool, project_config_extension_t*) { calls.push_back(name + " begins"); },
        [this, name](ProjectStateContext*, bool, project_config_extension_t*) { calls.push_back(name + " saves"); }};
  }

  std::vector<std::string> calls;
};

TEST_F(ProjectConfigHookTest, withoutHandlersNoLineIsTaken) {
  EXPECT_FALSE(registration().ProcessExtensionLine("<TESSARON", nullptr, false, &registration()));
}

TEST_F(ProjectConfigHookTest, aLineGoesToTheHandlersInOrderUntilOneTakesIt) {
  wrapper().registerProjectConfigHandler(handler("first", false));
  wrapper().registerProjectConfigHandler(handler("second", true));
  wrapper().registerProjectConfigHandler(handler("third", true));

  registration().BeginLoadProjectState(false, &registration());
  // The first handler returns false and the second true, so the result is true and the third never
  // reads LINE.
  EXPECT_TRUE(registration().ProcessExtensionLine("LINE", nullptr, false, &registration()));
  registration().SaveExtensionConfig(nullptr, true, &registration());

  EXPECT_EQ((std::vector<std::string>{"first begins", "second begins", "third begins", "first reads LINE",
                                      "second reads LINE", "first saves", "second saves", "third saves"}),
            calls);
}

}  // namespace
}  // namespace kestrum
