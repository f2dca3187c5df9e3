/*
 * Adds each message to a running text and to a list under one lock, so the two stay in step;
 * clearing empties only the text.
 */
#include "sim/Console.h"

namespace sim {

void Console::show(const std::string& message) {
  std::lock_guard<std::mutex> lock(mutex_);
  text_ += message;
  messages_.push_back(message);
}

void Console::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  text_.clear();
}

std::string Console::text() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return text_;
}

std::vector<std::string> Console::messages() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return messages_;
}

}  // namespace sim
