#pragma once

#include "platform/rx/rx.h"
#include "tessaron/model/Property.h"

namespace tessaron {

// The 14-bit setting shared by the CC value source and the (N)RPN source.
class With14BitSupport {
 public:
  Property<bool> is14Bit{false};

  virtual ~With14BitSupport() = default;
  // The whole change stream of the source that has this part.
  virtual rx::Observable<bool> changed() const = 0;

 protected:
  With14BitSupport() = default;
  With14BitSupport(const With14BitSupport&) = delete;
  With14BitSupport& operator=(const With14BitSupport&) = delete;
};

}  // namespace tessaron
