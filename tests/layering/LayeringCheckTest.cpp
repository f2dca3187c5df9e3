/*
 * Tests the layering rules in three parts: includes found in a source tree, links listed per build
 * target, and the parsing of the rule table itself. Include and link tests share one small table,
 * parsed afresh for each check. Include cases plant files in a temporary folder, whereas link
 * cases pass their target lists as text. Both checks return their messages as a list, and an empty
 * list means that the rules are kept.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "layering/IncludeCheck.h"
#include "layering/LayerTable.h"
#include "layering/LinkCheck.h"
#include "sim/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;
using layering::LayerTable;

// A small table of the same shape as the repository's.
const char* const table = R"(# who may use whom
check platform kestrum tessaron
library std link Threads::Threads
library boost include boost/ link Boost::boost
library boost-filesystem include boost/filesystem link Boost::filesystem
layer platform/rx folders platform/rx uses
layer IMidiMsg folders platform/iplug/IMidiMsg.h targets iplug_midi uses
layer platform/iplug folders platform/iplug uses IMidiMsg
layer kestrum folders kestrum uses platform/rx
  boost
layer tessaron/model folders tessaron/model targets tessaron_model uses kestrum IMidiMsg
layer tests folders tests uses *
)";

// Every test starts from a tree without violations, so a message can be traced to the file that
// the test adds. The included headers are not planted themselves: an include is judged by its
// path, not by whether the header exists.
class LayeringCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = sim::makeTemporaryFolder("layering");
    // A tree that keeps to the table.
    plant("platform/rx/Subject.h", "#include <vector>\n#include \"platform/rx/Subscription.h\"\n");
    plant("platform/iplug/IPlugBase.h", "#include \"platform/iplug/IMidiMsg.h\"\n");
    // "Local.h" has no folder part and passes, whereas a path such as "elsewhere/Thing.h" is
    // reported when no layer holds it.
    plant("kestrum/Track.cpp", "#include \"kestrum/Track.h\"\n#include <boost/optional.hpp>\n#include \"Local.h\"\n");
    // Spaces before and after the hash must not hide an include. The first one is allowed because
    // IMidiMsg.h is a layer of its own, although platform/iplug around it is not open to
    // tessaron/model.
    plant("tessaron/model/Mapping.cpp", "  #  include \"platform/iplug/IMidiMsg.h\"\n#include \"kestrum/Track.h\"\n");
  }
  // Removes the folder with everything in it, also after a failed expectation.
  void TearDown() override { fs::remove_all(root); }

  // Creates the missing parent folders first, since opening a file for writing does not create
  // them. The stream is a temporary and closes at the end of its statement, so the text is on disk
  // before a check reads it.
  void plant(const std::string& file, const std::string& text) {
    fs::create_directories((root / file).parent_path());
    std::ofstream(root / file) << text;
  }

  std::vector<std::string> check() { return layering::checkIncludes(LayerTable::parse(table), root); }

  fs::path root;
};

TEST_F(LayeringCheckTest, ATreeThatKeepsToTheTablePasses) { EXPECT_EQ(check(), std::vector<std::string>()); }

TEST_F(LayeringCheckTest, AWrongIncludeFailsNamingFileIncludeAndRule) {
  struct Case {
    std::string file;
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"platform/rx/Bad.h", "#pragma once\n#include \"kestrum/Track.h\"\n",
       "platform/rx/Bad.h:2: includes \"kestrum/Track.h\" of kestrum; rule: platform/rx may use the standard library "
       "only"},
      {"platform/rx/Bad.cpp", "#include <boost/container/small_vector.hpp>\n",
       "platform/rx/Bad.cpp:1: includes <boost/container/small_vector.hpp> of boost; rule: platform/rx may use the "
       "standard library only"},
      // The longest prefix wins: Boost is allowed, its compiled filesystem library is not.
      {"kestrum/Paths.cpp", "#include <boost/filesystem.hpp>\n",
       "kestrum/Paths.cpp:1: includes <boost/filesystem.hpp> of boost-filesystem; rule: kestrum may use boost, "
       "platform/rx and the standard library"},
      // A single header may be a layer of its own inside a folder of another.
      {"tessaron/model/Source.h", "#include \"platform/iplug/IPlugBase.h\"\n",
       "tessaron/model/Source.h:1: includes \"platform/iplug/IPlugBase.h\" of platform/iplug; rule: tessaron/model "
       "may use IMidiMsg, kestrum and the standard library"},
      {"kestrum/Fixture.h", "#include \"tests/support/Fake.h\"\n",
       "kestrum/Fixture.h:1: includes \"tests/support/Fake.h\" of tests; rule: kestrum may use boost, platform/rx and "
       "the standard library"},
      {"kestrum/Gone.h", "#include \"elsewhere/Thing.h\"\n",
       "kestrum/Gone.h:1: includes \"elsewhere/Thing.h\", which no layer of the table holds"},
      {"tessaron/plugin/Tessaron.h", "#include <vector>\n", "tessaron/plugin/Tessaron.h: no layer of the table holds this file"},
  };
  for (const Case& c : cases) {
    plant(c.file, c.text);
    // Comparing the whole list also proves that the planted file causes no second message and that
    // the rest of the tree stays silent.
    EXPECT_EQ(check(), std::vector<std::string>{c.message}) << c.file;
    // Left in place, this file would add its message to the next case.
    fs::remove(root / c.file);
  }
}

TEST(LinkCheckTest, EachLinkIsHeldAgainstTheLayerOfItsTarget) {
  struct Case {
    // One target per line: its name, the folder that defines it, then what it links.
    std::string lists;
    std::vector<std::string> messages;
  };
  // The first list shows why names count before folders: iplug_midi is defined in platform/iplug,
  // but the table gives it to IMidiMsg, which tessaron_model may use. The tests layer uses *, so
  // its link to GTest::gtest passes although no library entry names it.
  const Case cases[] = {
      {"rx platform/rx Threads::Threads\nkestrum kestrum rx Boost::boost\niplug_midi platform/iplug\n"
       "tessaron_model tessaron kestrum iplug_midi\ntests_Mapping tests/model tessaron_model GTest::gtest\n",
       {}},
      {"rx platform/rx Boost::boost\n",
       {"target rx (platform/rx) links Boost::boost of boost; rule: platform/rx may use the standard library only"}},
      // A target defined in a folder no layer holds is placed by the table's name for it.
      {"kestrum kestrum\ntessaron_model tessaron kestrum\nkestrum_extra kestrum tessaron_model\n",
       {"target kestrum_extra (kestrum) links tessaron_model of tessaron/model; rule: kestrum may use boost, "
        "platform/rx and the standard library"}},
      {"kestrum kestrum Boost::filesystem libfoo\n",
       {"target kestrum (kestrum) links Boost::filesystem of boost-filesystem; rule: kestrum may use boost, "
        "platform/rx and the standard library",
        "target kestrum (kestrum) links libfoo, which is no target or library of the table"}},
      {"tessaron_plugin tessaron\n", {"target tessaron_plugin (tessaron): no layer of the table holds this target"}},
      // CMake's markers around links added from another folder are no links.
      {"rx platform/rx ::@(0x55d0) Threads::Threads ::@\n", {}},
      // A link with a feature is a link to the library it names.
      {"kestrum kestrum $<LINK_LIBRARY:WHOLE_ARCHIVE,tessaron_model>\ntessaron_model tessaron kestrum\n",
       {"target kestrum (kestrum) links tessaron_model of tessaron/model; rule: kestrum may use boost, "
        "platform/rx and the standard library"}},
  };
  for (const Case& c : cases) {
    // The order of messages counts: two bad links of a target are reported in the order in which
    // they are listed.
    EXPECT_EQ(layering::checkLinks(LayerTable::parse(table), c.lists), c.messages) << c.lists;
  }
}

TEST(LayerTableTest, ATableThatCannotBeReadNamesTheLine) {
  const std::pair<std::string, std::string> cases[] = {
      {"  uses boost\n", "line 1: a continuation without an entry"},
      {"# comment\nlayer rx folders platform/rx\n", "line 2: layer rx says nothing it uses"},
      {"library boost boost/\n", "line 1: \"boost/\" before any of its keywords"},
      {"\nlayers rx uses\n", "line 2: expected \"check\", \"layer <name>\" or \"library <name>\""},
  };
  for (const auto& [text, message] : cases) {
    try {
      LayerTable::parse(text);
      // Reached only if parse returns without throwing.
      ADD_FAILURE() << "accepted: " << text;
    } catch (const layering::TableError& e) {
      EXPECT_EQ(e.what(), message);
    }
  }
}

}  // namespace
