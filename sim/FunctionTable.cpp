#include "sim/FunctionTable.h"

#include "sim/Api.h"
#include "sim/Host.h"

#include <cstring>
#include <string>
#include <type_traits>
#include <unordered_map>

namespace sim {
namespace {

// What a REAPER function answers when it cannot do what it was asked: an empty text from a function giving text,
// otherwise 0, false or null. A function giving nothing just does nothing.
template <class Result>
Result failureValue() {
  if constexpr (std::is_same_v<Result, const char*>) {
    return "";
  } else {
    return Result();
  }
}

// Whether the call now being made is the one the driver asked to fail (Settings::failingCallCountdown).
bool failsNow() {
  int& countdown = Host::instance().settings().failingCallCountdown;
  if (countdown < 0) return false;
  return countdown-- == 0;
}

// The table hands out each function behind this gate: a call the driver asked to fail returns the function's failure
// value without reaching the simulated REAPER, as REAPER fails a call (it throws nothing into the caller).
template <class Type, Type* function>
struct Failable;

template <class Result, class... Parameters, Result (*function)(Parameters...)>
struct Failable<Result(Parameters...), function> {
  static Result call(Parameters... arguments) {
    if (failsNow()) return failureValue<Result>();
    return function(arguments...);
  }
};

const std::unordered_map<std::string, void*>& functionsByName() {
  static const std::unordered_map<std::string, void*> functions = {
#define REAPER_FUNCTION(ReturnType, Name, Parameters) \
  {#Name, reinterpret_cast<void*>(&Failable<ReturnType Parameters, &sim::Name>::call)},
#include "platform/reaper/ReaperFunctions.inc"
#undef REAPER_FUNCTION
  };
  return functions;
}

}  // namespace

void* getFunction(const char* name) {
  if (!name) return nullptr;
  if (Host::instance().settings().isWithheld(name)) return nullptr;
  const auto& functions = functionsByName();
  auto found = functions.find(name);
  return found == functions.end() ? nullptr : found->second;
}

}  // namespace sim
