/*
 * Collects formatted lines and hands them out again in order, one per call, from a read position
 * that only moves forward.
 */
#include "sim/ProjectStateLines.h"

#include <cstdarg>
#include <cstdio>

#include "sim/ApiSupport.h"

namespace sim {

void ProjectStateLines::AddLine(const char* fmt, ...) {
  std::string line;
  if (fmt) {
    std::va_list arguments;
    va_start(arguments, fmt);
    std::va_list measuring;
    va_copy(measuring, arguments);
    // This pass only measures. It uses up its argument list, so it works on a copy and leaves the
    // original for the real formatting.
    const int length = std::vsnprintf(nullptr, 0, fmt, measuring);
    va_end(measuring);
    if (length > 0) {
      line.resize(static_cast<size_t>(length) + 1);
      std::vsnprintf(line.data(), line.size(), fmt, arguments);
      line.resize(static_cast<size_t>(length));
    }
    va_end(arguments);
  }
  outputSize_ += static_cast<long long>(line.size()) + 1;
  lines_.push_back(std::move(line));
}

int ProjectStateLines::GetLine(char* buf, int buflen) {
  if (next_ >= lines_.size()) return -1;
  copyText(lines_[next_++], buf, buflen);
  return 0;
}

}  // namespace sim
