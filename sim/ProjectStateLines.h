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

  void AddLine(const char* fmt, ...) override;
  int GetLine(char* buf, int buflen) override;
  // Each line written so far with its line end.
  long long GetOutputSize() override { return outputSize_; }
  int GetTempFlag() override { return tempFlag_; }
  void SetTempFlag(int flag) override { tempFlag_ = flag; }

  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
  size_t next_ = 0;
  long long outputSize_ = 0;
  int tempFlag_ = 0;
};

}  // namespace sim
