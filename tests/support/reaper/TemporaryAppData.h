#pragma once
// A test's own application-data folder holding REAPER's settings folder, handed to the simulated REAPER, and
// removed with everything in it when the object goes.

#include <filesystem>
#include <string>
#include <system_error>

#include "sim/Driver.h"
#include "sim/TemporaryFolder.h"

class TemporaryAppData {
 public:
  TemporaryAppData(sim::Driver& reaper, const std::string& prefix) : path_(sim::makeTemporaryFolder(prefix)) {
    std::filesystem::create_directories(path_ / "REAPER");
    reaper.setAppDataFolder(path_.string());
  }
  ~TemporaryAppData() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TemporaryAppData(const TemporaryAppData&) = delete;
  TemporaryAppData& operator=(const TemporaryAppData&) = delete;

  // A file of REAPER's settings folder, such as "REAPER.ini".
  std::string iniPath(const std::string& fileName) const { return (path_ / "REAPER" / fileName).string(); }

 private:
  std::filesystem::path path_;
};
