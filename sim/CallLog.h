#pragma once
// The log of API calls the simulated REAPER received, with their arguments as text, and the list of misuses it
// tolerated (dead or null handles, unknown keys) that real REAPER might have crashed on or silently ignored.

#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace sim {

struct ApiCall {
  std::string function;
  std::string arguments;  // comma-separated; texts quoted, handles in hex, null as "null"
  std::thread::id thread;  // the thread that made the call (REAPER's API belongs to its main thread)
};

struct Misuse {
  std::string function;
  std::string problem;
};

class CallLog {
 public:
  // Any thread.
  // Formatted without streams: a stream's construction costs more than most of the calls it would log, and every
  // call is logged (a benchmark of the plug-in should measure the plug-in, not the log).
  template <class... Args>
  void record(const char* function, const Args&... args) {
    std::string text;
    const char* separator = "";
    ((text += separator, text += format(args), separator = ", "), ...);
    (void)separator;
    add(ApiCall{function, std::move(text), std::this_thread::get_id()});
  }
  void misuse(const char* function, const std::string& problem);

  std::vector<ApiCall> calls() const;
  std::vector<ApiCall> calls(const std::string& function) const;
  int count(const std::string& function) const;
  // Every call logged since the last clear.
  int count() const;
  std::vector<Misuse> misuses() const;
  void clear();

 private:
  void add(ApiCall call);

  static std::string format(const char* text) { return text ? "\"" + std::string(text) + "\"" : "null"; }
  static std::string format(char* text) { return format(static_cast<const char*>(text)); }
  static std::string format(bool value) { return value ? "true" : "false"; }
  static std::string format(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
  }
  // As a stream writes a pointer (which it does with "%p").
  template <class T>
  static std::string format(T* pointer) {
    if (!pointer) return "null";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%p", static_cast<const void*>(pointer));
    return buffer;
  }
  template <class T, class = std::enable_if_t<std::is_integral<T>::value>>
  static std::string format(T value) {
    return std::to_string(value);
  }

  mutable std::mutex mutex_;
  std::vector<ApiCall> calls_;
  std::vector<Misuse> misuses_;
};

}  // namespace sim
