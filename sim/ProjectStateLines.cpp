#include "sim/ProjectStateLines.h"

#include "sim/ApiSupport.h"

namespace sim {

int ProjectStateLines::GetLine(char* buf, int buflen) {
  if (next_ >= lines_.size()) return -1;
  copyText(lines_[next_++], buf, buflen);
  return 0;
}

}  // namespace sim
