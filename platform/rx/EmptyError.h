#pragma once

#include <stdexcept>

namespace rx {

// Thrown by Observable::blockingFirst when the stream completes without an item.
class EmptyError : public std::runtime_error {
 public:
  EmptyError() : std::runtime_error("first() requires a stream with at least one value") {}
};

}  // namespace rx
