#pragma once

#include <memory>

#include <picojson.h>

#include "tessaron/model/Mode.h"
#include "tessaron/model/ModeType.h"

namespace tessaron {

// A new mode of the type with its defaults. Any thread.
std::unique_ptr<Mode> createMode(ModeType type);
// The mode of a new mapping: an absolute mode with its defaults. Any thread.
std::unique_ptr<Mode> createDefaultMode();
// A new mode from its JSON object: the required "type" (a number, truncated toward zero; 0, 1 or 2), then the
// mode's own keys. Saved state is outside input, so every failure throws and no mode is made: std::out_of_range
// "invalid map<K, T> key" for a missing required key, std::runtime_error "wrong type" for a mistyped value and
// "mode type out of range" for a type that names no mode. The thread that reads the state.
std::unique_ptr<Mode> modeFromJson(const picojson::object& json);

}  // namespace tessaron
