#include "sim/TemporaryFolder.h"

#include <random>
#include <system_error>

namespace sim {

std::filesystem::path makeTemporaryFolder(const std::string& prefix) {
  const std::filesystem::path parent = std::filesystem::temp_directory_path();
  std::random_device seed;
  std::mt19937_64 random(seed());
  // create_directory answers false for a name that exists: another run's, then the next name is tried.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path folder = parent / (prefix + "-" + std::to_string(random()));
    if (std::filesystem::create_directory(folder)) return folder;
  }
  throw std::filesystem::filesystem_error("no fresh temporary folder", parent,
                                          std::make_error_code(std::errc::file_exists));
}

}  // namespace sim
