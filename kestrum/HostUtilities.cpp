/*
 * Finds system and REAPER folders, reads ini values and does small file and text jobs. System
 * folders pass through one helper that turns a failed lookup into an empty path, and the REAPER
 * paths built on them stay empty too. Existence checks take an error code, so a failed query gives
 * false instead of a filesystem exception.
 */
#include "kestrum/HostUtilities.h"

#include "platform/reaper/reaper.h"

#include <boost/algorithm/string/case_conv.hpp>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace kestrum {

namespace {

fs::path shellFolder(int csidl) {
  char buffer[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer))) {
    return fs::path();
  }
  return fs::path(buffer);
}

fs::path pathOf(const char* folder) { return folder == nullptr ? fs::path() : fs::path(folder); }

std::string reaperAppDataFile(const char* fileName) {
  const fs::path folder = reaperAppDataPath();
  // Joining onto an empty folder would leave a bare file name, which resolves against the current
  // directory.
  return folder.empty() ? std::string() : (folder / fileName).string();
}

}  // namespace

std::string readIniValue(const std::string& filePath, const std::string& section, const std::string& key) {
  char buffer[256] = {};
  // The size passed counts the closing NUL, so a longer value is cut to 254 characters.
  GetPrivateProfileStringA(section.c_str(), key.c_str(), "", buffer, 255, filePath.c_str());
  return buffer;
}

fs::path userAppDataPath() { return shellFolder(CSIDL_APPDATA); }

fs::path reaperAppDataPath() {
  const fs::path userFolder = userAppDataPath();
  return userFolder.empty() ? fs::path() : userFolder / "REAPER";
}

std::string vstBridge32IniPath() { return reaperAppDataFile("reaper-vstbridge32.ini"); }

std::string vstBridge64IniPath() { return reaperAppDataFile("reaper-vstbridge64.ini"); }

fs::path reaperResourcePath() { return pathOf(GetResourcePath()); }

fs::path reaperExePath() { return pathOf(GetExePath()); }

fs::path commonAppDataPath() { return shellFolder(CSIDL_COMMON_APPDATA); }

bool isPortableInstallation() {
  std::error_code error;
  return fs::exists(reaperExePath() / "reaper.ini", error);
}

bool fileExists(const std::string& filePath) {
  std::error_code error;
  return fs::exists(fs::path(filePath), error);
}

bool ensureFileExists(const fs::path& filePath) {
  std::error_code error;
  if (filePath.has_parent_path()) {
    // The return value is also false when the folders already exist, so only the error code tells
    // failure.
    fs::create_directories(filePath.parent_path(), error);
    if (error) {
      return false;
    }
  }
  // Append mode creates a missing file but, unlike the default mode, does not truncate an existing
  // one.
  std::ofstream file(filePath.string(), std::ios::app);
  return file.is_open();
}

bool containsIgnoringCase(const std::string& text, const std::string& part) {
  return boost::algorithm::to_upper_copy(text).find(boost::algorithm::to_upper_copy(part)) != std::string::npos;
}

std::string formatGuidWithoutBraces(const GUID& guid) {
  const std::string withBraces = formatToString(64, [&guid](char* buffer, int) { guidToString(&guid, buffer); });
  // A text too short to carry braces has nothing to strip.
  if (withBraces.size() < 2) {
    return std::string();
  }
  // With 38 characters, braces included, this keeps the 36 from index 1.
  return withBraces.substr(1, withBraces.size() - 2);
}

}  // namespace kestrum
