#pragma once
// REAPER's console window: the text shown, and every message written to it in order.

#include <mutex>
#include <string>
#include <vector>

namespace sim {

class Console {
 public:
  // Main thread (REAPER's console is a window).
  void show(const std::string& message);
  void clear();
  std::string text() const;
  std::vector<std::string> messages() const;  // every ShowConsoleMsg since the boot, also those cleared away

 private:
  mutable std::mutex mutex_;
  std::string text_;
  std::vector<std::string> messages_;
};

}  // namespace sim
