#pragma once
// A fresh folder for one run's files (REAPER's settings folder of a session or a test). Any thread.

#include <filesystem>
#include <string>

namespace sim {

// Creates a folder of its own under the system's temporary folder, named `prefix` and a random part, and returns its
// path; the caller removes it. Throws std::filesystem::filesystem_error when no folder can be created.
std::filesystem::path makeTemporaryFolder(const std::string& prefix);

}  // namespace sim
