#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace rx::detail {

// A vector whose element lives inline while it is the only one and the vector never had a heap block: most subjects
// of a mapping have a single observer, which then costs no block of its own. The elements are contiguous either way.
// Not thread-safe (its owner's lock guards it).
template <class E>
class InlineFirstVector {
 public:
  E* begin() { return only_ ? &*only_ : more_.data(); }
  E* end() { return begin() + size(); }
  const E* begin() const { return only_ ? &*only_ : more_.data(); }
  const E* end() const { return begin() + size(); }
  std::size_t size() const { return only_ ? 1 : more_.size(); }

  void push_back(E element) {
    if (!only_ && more_.capacity() == 0) {
      only_.emplace(std::move(element));
      return;
    }
    if (only_) {
      more_.reserve(2);
      more_.push_back(std::move(*only_));
      only_.reset();
    }
    more_.push_back(std::move(element));
  }

  // For a list about to be filled with `count` elements.
  void reserve(std::size_t count) {
    if (count > 1 && !only_) {
      more_.reserve(count);
    }
  }

  // Removes the elements that `matches`, keeping the order of the others.
  template <class Predicate>
  void eraseIf(Predicate matches) {
    if (only_) {
      if (matches(*only_)) {
        only_.reset();
      }
      return;
    }
    more_.erase(std::remove_if(more_.begin(), more_.end(), matches), more_.end());
  }

  void swap(InlineFirstVector& other) {
    only_.swap(other.only_);
    more_.swap(other.more_);
  }

 private:
  std::optional<E> only_;  // holds an element only while more_ holds none
  std::vector<E> more_;
};

}  // namespace rx::detail
