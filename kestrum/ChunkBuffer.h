#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kestrum {

// The buffer that REAPER writes a track's state chunk into. A chunk holds the state of every plug-in on its track and
// may take a megabyte and more, and a new megabyte for each read costs more than the read itself (the system maps it
// anew and faults in each page written), so one buffer is kept from one read to the next, up to keptLimit; a longer
// chunk is read into a buffer of its own, which goes with the read. A read that REAPER makes us start inside another
// (it asks the plug-ins on a track for their states during a read) gets a buffer of its own too.
//
// Main thread, as REAPER's chunk functions.
class ChunkBuffer {
 public:
  static constexpr std::size_t keptLimit = 4 * 1000 * 1000;

  // Lends the kept buffer when no other read holds it.
  ChunkBuffer();
  ~ChunkBuffer();
  ChunkBuffer(const ChunkBuffer&) = delete;
  ChunkBuffer& operator=(const ChunkBuffer&) = delete;

  // Room for size characters, for REAPER to write a NUL-terminated text into; a NUL stands after them, and in front
  // of them until REAPER writes (a refused read leaves the empty text). Not cleared otherwise.
  char* room(int size);
  // The text written into the room last, up to its first NUL.
  std::string text() const { return std::string(current_->data()); }

 private:
  static std::vector<char>& kept();

  bool lendsKept_;
  std::vector<char> own_;
  std::vector<char>* current_ = &own_;
};

}  // namespace kestrum
