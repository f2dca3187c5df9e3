#pragma once
// The project-file lines REAPER hands to "projectconfig" callbacks: written on save, read on load.

#include "platform/reaper/Registrations.h"

#include <string>
#include <vector>

namespace sim {

class ProjectStateLines final : public ProjectStateContext {
 public:
  ProjectStateLines() = default;
  explicit ProjectStateLines(std::vector<std::string> lines) : lines_(std::move(lines)) {}

  void AddLine(const char* line) override { lines_.push_back(line ? line : ""); }
  int GetLine(char* buf, int buflen) override;

  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
  size_t next_ = 0;
};

}  // namespace sim
