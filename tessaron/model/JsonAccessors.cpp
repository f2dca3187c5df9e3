#include "tessaron/model/JsonAccessors.h"

#include <cmath>
#include <stdexcept>

namespace tessaron {

namespace {

template <class T>
const T& getJsonValue(const picojson::value& value) {
  if (!value.is<T>()) {
    throw std::runtime_error("wrong type");
  }
  return value.get<T>();
}

template <class T>
boost::optional<T> getOptionalJsonValue(const picojson::object& object, std::string_view key) {
  const picojson::value* member = findJsonMember(object, key);
  if (!member) {
    return boost::none;
  }
  return getJsonValue<T>(*member);
}

}  // namespace

const picojson::value* findJsonMember(const picojson::object& object, std::string_view key) {
  // The members come in key order: the walk ends at the first greater key. The objects of a state have a handful
  // of members, fewer than a search through the tree would save.
  for (const auto& member : object) {
    const int order = std::string_view(member.first).compare(key);
    if (order == 0) {
      return &member.second;
    }
    if (order > 0) {
      break;
    }
  }
  return nullptr;
}

const std::string& getJsonString(const picojson::value& value) { return getJsonValue<std::string>(value); }

const picojson::object& getJsonObject(const picojson::value& value) { return getJsonValue<picojson::object>(value); }

const picojson::array& getJsonArray(const picojson::value& value) { return getJsonValue<picojson::array>(value); }

bool getJsonBool(const picojson::value& value) { return getJsonValue<bool>(value); }

double getJsonNumber(const picojson::value& value) { return getJsonValue<double>(value); }

boost::optional<std::string> getOptionalJsonString(const picojson::object& object, std::string_view key) {
  return getOptionalJsonValue<std::string>(object, key);
}

boost::optional<bool> getOptionalJsonBool(const picojson::object& object, std::string_view key) {
  return getOptionalJsonValue<bool>(object, key);
}

boost::optional<double> getOptionalJsonNumber(const picojson::object& object, std::string_view key) {
  return getOptionalJsonValue<double>(object, key);
}

const picojson::value& getRequiredJsonMember(const picojson::object& object, std::string_view key) {
  const picojson::value* member = findJsonMember(object, key);
  if (!member) {
    // The text readers of saved state have always reported for a missing key.
    throw std::out_of_range("invalid map<K, T> key");
  }
  return *member;
}

int jsonNumberToInt(double number, int min, int max, const std::string& what) {
  const double truncated = std::trunc(number);
  // Written so that NaN fails the test too.
  if (!(truncated >= min && truncated <= max)) {
    throw std::runtime_error(what + " out of range");
  }
  return static_cast<int>(truncated);
}

}  // namespace tessaron
