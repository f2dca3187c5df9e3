/*
 * Stores API calls and misuses in two lists behind one mutex, so that threads can log while
 * another reads. Queries hand out copies or counts made under the lock, so a result does not
 * change when more calls arrive.
 */
#include "sim/CallLog.h"

#include <algorithm>

namespace sim {

void CallLog::add(ApiCall call) {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back(std::move(call));
}

void CallLog::misuse(const char* function, const std::string& problem) {
  std::lock_guard<std::mutex> lock(mutex_);
  misuses_.push_back(Misuse{function, problem});
}

std::vector<ApiCall> CallLog::calls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

// Matches the whole name, case included, and keeps the order in which the calls were logged.
std::vector<ApiCall> CallLog::calls(const std::string& function) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<ApiCall> matching;
  std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(matching),
               [&](const ApiCall& c) { return c.function == function; });
  return matching;
}

int CallLog::count(const std::string& function) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(
      std::count_if(calls_.begin(), calls_.end(), [&](const ApiCall& c) { return c.function == function; }));
}

int CallLog::count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(calls_.size());
}

std::vector<Misuse> CallLog::misuses() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return misuses_;
}

// Both lists are emptied under a single lock, so no entry can be added between the two steps.
void CallLog::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.clear();
  misuses_.clear();
}

}  // namespace sim
