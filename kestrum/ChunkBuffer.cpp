#include "kestrum/ChunkBuffer.h"

#include "kestrum/MainThread.h"

namespace kestrum {

namespace {

// Whether a read holds the kept buffer now.
bool keptIsLent = false;

}  // namespace

std::vector<char>& ChunkBuffer::kept() {
  static std::vector<char> buffer;
  return buffer;
}

ChunkBuffer::ChunkBuffer() : lendsKept_(!keptIsLent) {
  expectMainThread("ChunkBuffer");
  if (lendsKept_) {
    keptIsLent = true;
  }
}

ChunkBuffer::~ChunkBuffer() {
  if (lendsKept_) {
    keptIsLent = false;
  }
}

char* ChunkBuffer::room(int size) {
  const std::size_t length = static_cast<std::size_t>(size > 0 ? size : 0) + 1;
  current_ = lendsKept_ && length <= keptLimit ? &kept() : &own_;
  // Grown where it is too short; only the growth is cleared, once.
  if (current_->size() < length) {
    current_->resize(length);
  }
  (*current_)[0] = '\0';
  (*current_)[length - 1] = '\0';
  return current_->data();
}

}  // namespace kestrum
