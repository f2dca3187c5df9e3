#pragma once

#include <cstddef>
#include <string>

#include <picojson.h>

namespace tessaron {

// picojson's parse context (what its parser calls for each value it reads), with two changes for outside text.
//
// Objects count toward the nesting limit as arrays do: picojson counts only arrays, and a text of nested objects
// overflows the stack (a megabyte of {"a": is 200,000 levels). Deeper than 100 levels is a syntax error.
//
// The text is parsed into the value given, keeping the heap blocks of its objects, arrays, members and strings
// where the new text has the same shape (the same types, an object's keys in the same order): a reader that parses many similar texts one after another (the mappings
// of a large state) makes a few blocks instead of dozens per text. The result is the value a fresh parse gives;
// into a null value it is a fresh parse. After a failed parse the value is unspecified.
//
// One context per value; the parser makes the nested ones. Any thread.
class JsonParseContext : public picojson::default_parse_context {
 public:
  explicit JsonParseContext(picojson::value* out, std::size_t depths = picojson::DEFAULT_MAX_DEPTHS)
      : picojson::default_parse_context(out, depths) {}

  template <typename Iter>
  bool parse_string(picojson::input<Iter>& in) {
    if (!out_->is<std::string>()) {
      *out_ = picojson::value(picojson::string_type, false);
    }
    std::string& text = out_->get<std::string>();
    text.clear();
    return picojson::_parse_string(text, in);
  }

  bool parse_array_start();
  template <typename Iter>
  bool parse_array_item(picojson::input<Iter>& in, std::size_t index) {
    JsonParseContext element(&elementAt(index), depths_);
    return picojson::_parse(element, in);
  }
  bool parse_array_stop(std::size_t size);

  bool parse_object_start();
  template <typename Iter>
  bool parse_object_item(picojson::input<Iter>& in, const std::string& key) {
    JsonParseContext member(&memberFor(key), depths_);
    return picojson::_parse(member, in);
  }
  bool parse_object_stop();

 protected:
  // The slot of the array's element at index (the next one), and of the object's member under key.
  picojson::value& elementAt(std::size_t index);
  picojson::value& memberFor(const std::string& key);

 private:
  // The object's members from here on are those it had before this parse and whose keys have not come yet; those
  // before it have come in this parse. The keys mostly come in order (as picojson writes them), each the key here.
  picojson::object::iterator earlierMembers_;
};

}  // namespace tessaron
