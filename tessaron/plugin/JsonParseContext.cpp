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
  if (!out_->is<picojson::object>()) {
    *out_ = picojson::value(picojson::object_type, false);
  }
  earlierMembers_ = out_->get<picojson::object>().begin();
  return true;
}

picojson::value& JsonParseContext::memberFor(const std::string& key) {
  picojson::object& members = out_->get<picojson::object>();
  // Earlier members whose keys come before this one have not come in order: they go (coming later, they are new).
  while (earlierMembers_ != members.end() && earlierMembers_->first < key) {
    earlierMembers_ = members.erase(earlierMembers_);
  }
  if (earlierMembers_ != members.end() && earlierMembers_->first == key) {
    return (earlierMembers_++)->second;
  }
  // A new key, placed before the earlier members; or one repeated in the text, whose last value counts.
  return members.emplace_hint(earlierMembers_, key, picojson::value())->second;
}

bool JsonParseContext::parse_object_stop() {
  ++depths_;
  picojson::object& members = out_->get<picojson::object>();
  members.erase(earlierMembers_, members.end());
  return true;
}

}  // namespace tessaron
