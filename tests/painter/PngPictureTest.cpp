/*
 * Writes pictures into a temporary folder of its own and checks only the size that the PNG header
 * declares and the error for an unwritable path. What the items look like is not compared; drawing
 * each listed kind merely has to succeed.
 */
#include "platform/painter/PngPicture.h"

#include "PngSize.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <stdexcept>

namespace {

class PngPictureTest : public ::testing::Test {
protected:
  // Also runs after the test that never creates the folder; removing a path that does not exist is
  // no error.
  void TearDown() override { boost::filesystem::remove_all(folder); }

  // Each percent sign becomes a random hexadecimal digit, so test runs in parallel do not share a
  // folder.
  boost::filesystem::path folder =
      boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("png-picture-%%%%-%%%%");
};

TEST_F(PngPictureTest, WritesAPngOfTheAskedSizeWithEveryKindOfItem) {
  boost::filesystem::create_directories(folder);
  std::vector<painter::DrawnItem> items;
  for (painter::ItemKind kind :
       {painter::ItemKind::frame, painter::ItemKind::caption, painter::ItemKind::window, painter::ItemKind::groupBox,
        painter::ItemKind::button, painter::ItemKind::checkBox, painter::ItemKind::comboBox, painter::ItemKind::edit,
        painter::ItemKind::text, painter::ItemKind::trackBar, painter::ItemKind::scrollBar}) {
    painter::DrawnItem item;
    item.kind = kind;
    item.right = 120;
    item.bottom = 24;
    item.text = "Line one\r\nline two, long enough to wrap";
    item.checked = true;
    item.maximum = 7;
    item.page = 5;
    item.position = 9;  // beyond the range: drawn at its end
    items.push_back(item);
  }
  const std::string path = (folder / "items.png").string();
  painter::writePngPicture(items, 300, 200, path);
  EXPECT_EQ(pngSize(path), std::make_pair(300, 200));
}

TEST_F(PngPictureTest, AFileThatCannotBeWrittenFailsWithItsName) {
  // Neither folder in this path exists, so the file cannot be opened for writing.
  const std::string path = (folder / "no-such-folder" / "items.png").string();
  try {
    painter::writePngPicture({}, 10, 10, path);
    FAIL() << "no failure";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
  }
}

}  // namespace
