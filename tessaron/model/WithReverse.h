#pragma once

#include <picojson.h>

#include "platform/rx/rx.h"
#include "tessaron/model/Property.h"

namespace tessaron {

// The part of a mode that turns the direction around. Threads as for `Mode`.
class WithReverse {
 public:
  Property<bool> reverseIsEnabled{false};

  WithReverse(const WithReverse&) = delete;
  WithReverse& operator=(const WithReverse&) = delete;

  // In every concrete mode this is the mode's own `Mode::changed`.
  virtual rx::Observable<bool> changed() const = 0;

 protected:
  WithReverse() = default;
  virtual ~WithReverse() = default;

  void writeReverse(picojson::object& json) const;
  // "reverseIsEnabled" is required.
  void readReverse(const picojson::object& json);
};

}  // namespace tessaron
