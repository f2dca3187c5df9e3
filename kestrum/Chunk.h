#pragma once

#include <boost/utility/string_ref.hpp>

#include <memory>
#include <string>

namespace kestrum {

class ChunkRegion;

// A track state chunk: REAPER's text of a track's whole state. Copies share one text, so a change through any copy
// is seen through every copy and every region of it. Used by one thread at a time (the one that read the chunk).
class Chunk {
 public:
  explicit Chunk(std::string content);
  // Takes over a text that is already shared, such as the one a chunk reader filled.
  explicit Chunk(std::shared_ptr<std::string> content);

  std::shared_ptr<std::string> content() const { return content_; }
  // The region over the whole text.
  ChunkRegion region() const;

  // Every edit checks its region first and throws std::logic_error "Invalid region" before changing anything: the
  // region must be valid in its own chunk, and the positions the edit uses must lie inside this chunk's text.
  void requireValidRegion(const ChunkRegion& region) const;
  void replaceRegion(const ChunkRegion& region, boost::string_ref text);
  void deleteRegion(const ChunkRegion& region);
  void insertBeforeRegion(const ChunkRegion& region, boost::string_ref text);
  void insertAfterRegion(const ChunkRegion& region, boost::string_ref text);
  // As the plain inserts, then puts the inserted text on lines of its own where needed.
  void insertBeforeRegionAsBlock(const ChunkRegion& region, boost::string_ref text);
  void insertAfterRegionAsBlock(const ChunkRegion& region, boost::string_ref text);
  void encloseRegion(boost::string_ref prefix, const ChunkRegion& region, boost::string_ref suffix);

  // Inserts a line feed at the position unless it is the text's first or last character or already a line feed
  // (the character at the position itself is tested, not the one before it). True when it inserted one.
  bool insertNewLineIfNeeded(int position);
  void insertNewLinesIfNeeded(int begin, int end);

 private:
  void requirePositionsInside(const ChunkRegion& region, int first, int last) const;

  std::shared_ptr<std::string> content_;
};

}  // namespace kestrum

// Chunk::region hands out regions, so whoever uses a chunk gets the region type with it.
#include "kestrum/ChunkRegion.h"
