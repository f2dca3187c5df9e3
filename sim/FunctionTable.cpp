#include "sim/FunctionTable.h"

#include "sim/Api.h"
#include "sim/Host.h"

#include <cstring>
#include <string>
#include <unordered_map>

namespace sim {
namespace {

const std::unordered_map<std::string, void*>& functionsByName() {
  static const std::unordered_map<std::string, void*> functions = {
#define REAPER_FUNCTION(ReturnType, Name, Parameters) \
  {#Name, reinterpret_cast<void*>(static_cast<ReturnType(*) Parameters>(&sim::Name))},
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
