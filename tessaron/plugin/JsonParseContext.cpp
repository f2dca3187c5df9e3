#include "tessaron/plugin/JsonParseContext.h"

#include <utility>

namespace tessaron {

bool JsonParseContext::parse_array_start() {
  if (depths_ == 0) {
    return false;
  }
  --depths_;
  if (!out_->is<picojson::array>()) {
    *out_ = picojson::value(picojson::array_type, false);
  }
  return true;
}

picojson::value& JsonParseContext::elementAt(std::size_t index) {
  picojson::array& elements = out_->get<picojson::array>();
  if (index == elements.size()) {
    elements.emplace_back();
  }
  return elements[index];
}

bool JsonParseContext::parse_array_stop(std::size_t size) {
  ++depths_;
  out_->get<picojson::array>().resize(size);
  return true;
}

bool JsonParseContext::parse_object_start() {
  if (depths_ == 0) {
    return false;
  }
  --depths_;
  if (out_->is<picojson::object>()) {
    earlierMembers_.swap(out_->get<picojson::object>());
  } else {
    *out_ = picojson::value(picojson::object_type, false);
  }
  return true;
}

picojson::value& JsonParseContext::memberFor(const std::string& key) {
  picojson::object& members = out_->get<picojson::object>();
  // A key repeated in the text: its last value counts, as in picojson.
  const auto repeated = members.find(key);
  if (repeated != members.end()) {
    return repeated->second;
  }
  // Keys mostly come in order (as picojson writes them): the end is the place to try first.
  if (auto earlier = earlierMembers_.extract(key)) {
    return members.insert(members.end(), std::move(earlier))->second;
  }
  return members.emplace_hint(members.end(), key, picojson::value())->second;
}

bool JsonParseContext::parse_object_stop() {
  ++depths_;
  earlierMembers_.clear();
  return true;
}

}  // namespace tessaron
