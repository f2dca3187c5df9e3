/*
 * Builds the table of function pointers, its loader and its name list by expanding
 * ReaperFunctions.inc three times, each under another REAPER_FUNCTION macro, so all three share
 * one order.
 */
#include "platform/reaper/ReaperFunctions.h"

extern "C++" {
#define REAPER_FUNCTION(ReturnType, Name, Parameters) ReturnType(*Name) Parameters = nullptr;
#include "platform/reaper/ReaperFunctions.inc"
#undef REAPER_FUNCTION
}

int loadReaperFunctions(void* (*getFunc)(const char* name), std::vector<std::string>& missingNames) {
  missingNames.clear();
// Each lookup overwrites the pointer, even with null, and a missing name doesn't stop the loop:
// with two names unknown, the rest still load and the result is 2.
#define REAPER_FUNCTION(ReturnType, Name, Parameters)                  \
  Name = reinterpret_cast<ReturnType(*) Parameters>(getFunc(#Name)); \
  if (!Name) missingNames.emplace_back(#Name);
#include "platform/reaper/ReaperFunctions.inc"
#undef REAPER_FUNCTION
  return static_cast<int>(missingNames.size());
}

int loadReaperFunctions(void* (*getFunc)(const char* name)) {
  std::vector<std::string> missingNames;
  return loadReaperFunctions(getFunc, missingNames);
}

const std::vector<const char*>& reaperFunctionNames() {
  static const std::vector<const char*> names = {
#define REAPER_FUNCTION(ReturnType, Name, Parameters) #Name,
#include "platform/reaper/ReaperFunctions.inc"
#undef REAPER_FUNCTION
  };
  return names;
}
