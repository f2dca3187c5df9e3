#include "sim/ApiSupport.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace sim {

void countDownToFailingCall(Host& host, const char* function) {
  int& countdown = host.settings().failingCallCountdown;
  if (countdown < 0) return;
  if (countdown-- > 0) return;
  throw std::runtime_error(std::string("simulated failure in ") + function);
}

void copyText(const std::string& text, char* buffer, int size) {
  if (!buffer || size < 1) return;
  const size_t length = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
}

}  // namespace sim
