#pragma once
// Host paths, ini files and text buffers that the wrapper and the plug-in share. Nothing here keeps state. The
// functions that ask REAPER belong to REAPER's main thread; the others may run on any thread.

#include "platform/win32/win32.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

namespace kestrum {

// One value of an ini file, at most 254 characters; the empty text when the file, section or key is missing.
std::string readIniValue(const std::string& filePath, const std::string& section, const std::string& key);

// The user's application-data folder; the empty path when the system has none.
std::filesystem::path userAppDataPath();
// REAPER's folder in it; empty when userAppDataPath is.
std::filesystem::path reaperAppDataPath();
// REAPER's bridge settings files; empty when reaperAppDataPath is.
std::string vstBridge32IniPath();
std::string vstBridge64IniPath();

// REAPER's resource folder (main thread).
std::filesystem::path reaperResourcePath();
// REAPER's program folder (main thread).
std::filesystem::path reaperExePath();
// The application-data folder shared by all users; empty when the system has none.
std::filesystem::path commonAppDataPath();
// REAPER keeps its settings next to its program (main thread).
bool isPortableInstallation();
bool fileExists(const std::string& filePath);
// Creates the missing parent folders and the file (an existing file keeps its content); true when the file could be
// opened.
bool ensureFileExists(const std::filesystem::path& filePath);
// The empty part occurs in every text.
bool containsIgnoringCase(const std::string& text, const std::string& part);

// Reads a text that fill (a callable taking a char buffer and its size) writes into a buffer of maxSize characters:
// the text up to the first NUL, or all maxSize characters when fill wrote none. Fill runs on the calling thread.
template <typename Fill>
std::string formatToString(int maxSize, Fill&& fill) {
  std::string text(static_cast<std::size_t>(std::max(maxSize, 0)), '\0');
  fill(&text[0], maxSize);
  text.resize(std::min(text.find('\0'), text.size()));
  return text;
}

// REAPER's text of the GUID without its braces: 36 characters 8-4-4-4-12 (main thread).
std::string formatGuidWithoutBraces(const GUID& guid);

}  // namespace kestrum
