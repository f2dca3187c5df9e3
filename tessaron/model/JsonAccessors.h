#pragma once

#include <picojson.h>

#include <boost/optional.hpp>
#include <string>

namespace tessaron {

// Typed reading of JSON values for every reader of saved state and clipboard text (mappings, sources, modes, targets,
// the plug-in state). Saved state is outside input: each accessor checks the JSON type first and throws
// std::runtime_error("wrong type") on a mismatch. Any thread.

const std::string& getJsonString(const picojson::value& value);
const picojson::object& getJsonObject(const picojson::value& value);
const picojson::array& getJsonArray(const picojson::value& value);
bool getJsonBool(const picojson::value& value);
double getJsonNumber(const picojson::value& value);

// None only when the key is absent; a present key with the wrong type throws "wrong type".
boost::optional<std::string> getOptionalJsonString(const picojson::object& object, const std::string& key);
boost::optional<picojson::object> getOptionalJsonObject(const picojson::object& object, const std::string& key);
boost::optional<picojson::array> getOptionalJsonArray(const picojson::object& object, const std::string& key);
boost::optional<bool> getOptionalJsonBool(const picojson::object& object, const std::string& key);
boost::optional<double> getOptionalJsonNumber(const picojson::object& object, const std::string& key);

// The value under a key the reader needs; an absent key throws std::out_of_range("invalid map<K, T> key").
const picojson::value& getRequiredJsonMember(const picojson::object& object, const std::string& key);

// A JSON number as an integer, truncated toward zero. Numbers whose truncation lies outside min..max are rejected with
// std::runtime_error(what + " out of range") before any conversion (converting 1e10 to int is undefined behaviour).
int jsonNumberToInt(double number, int min, int max, const std::string& what);

}  // namespace tessaron
