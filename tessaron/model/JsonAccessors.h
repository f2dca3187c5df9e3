#pragma once

#include <picojson.h>

#include <boost/optional.hpp>
#include <string>
#include <string_view>

namespace tessaron {

// Typed reading of JSON values for every reader of saved state and clipboard text (mappings, sources, modes, targets,
// the plug-in state). Saved state is outside input: each accessor checks the JSON type first and throws
// std::runtime_error("wrong type") on a mismatch. Any thread.

const std::string& getJsonString(const picojson::value& value);
const picojson::object& getJsonObject(const picojson::value& value);
const picojson::array& getJsonArray(const picojson::value& value);
bool getJsonBool(const picojson::value& value);
double getJsonNumber(const picojson::value& value);

// The member under key, or null. Looked up without making a std::string of the key (picojson's object compares only
// std::string keys, and each key of 16 characters or more would cost a heap block per lookup, a state being read
// looks up about 30 keys per mapping).
const picojson::value* findJsonMember(const picojson::object& object, std::string_view key);

// None only when the key is absent; a present key with the wrong type throws "wrong type".
boost::optional<std::string> getOptionalJsonString(const picojson::object& object, std::string_view key);
boost::optional<bool> getOptionalJsonBool(const picojson::object& object, std::string_view key);
boost::optional<double> getOptionalJsonNumber(const picojson::object& object, std::string_view key);

// The value under a key the reader needs; an absent key throws std::out_of_range("invalid map<K, T> key").
const picojson::value& getRequiredJsonMember(const picojson::object& object, std::string_view key);

// A JSON number as an integer, truncated toward zero. Numbers whose truncation lies outside min..max are rejected with
// std::runtime_error(what + " out of range") before any conversion (converting 1e10 to int is undefined behaviour).
int jsonNumberToInt(double number, int min, int max, const std::string& what);

}  // namespace tessaron
