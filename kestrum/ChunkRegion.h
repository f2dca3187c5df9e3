#pragma once

#include "kestrum/Chunk.h"

#include <boost/optional.hpp>
#include <boost/utility/string_ref.hpp>

#include <string>

namespace kestrum {

// A span of a chunk's text: a plain value of three fields. Changing the text does not move a region, so a region
// made before a change may point at other characters afterwards.
//
// Positions given to region operations are relative to the region's start; the regions they return carry absolute
// positions. A failed search gives the empty (invalid) region at the old start or none; a derived-region operation
// applied to an invalid region gives it back unchanged, so a chain of operations keeps an early failure.
class ChunkRegion {
 public:
  ChunkRegion(Chunk parentChunk, int startPos, int length);

  // Non-empty and inside the text.
  bool isValid() const;
  int startPos() const { return startPos_; }
  int length() const { return length_; }
  int endPos() const { return startPos_ + length_; }
  Chunk parentChunk() const { return parentChunk_; }
  // A view of the region's characters, good until the text next changes; empty for an invalid region.
  boost::string_ref content() const;

  bool isTag() const;
  // The characters after the '<' up to the first blank or line feed; none when neither follows in the region.
  boost::optional<std::string> tagName() const;
  bool contains(boost::string_ref text) const;
  bool startsWith(boost::string_ref text) const;
  bool endsWith(boost::string_ref text) const;

  ChunkRegion after() const;
  ChunkRegion before() const;
  // Computed even for an invalid region, without any check.
  ChunkRegion subRegion(int relativeStart, int length) const;
  ChunkRegion firstLine() const;
  ChunkRegion lastLine() const;

  ChunkRegion moveStartTo(int position) const;
  ChunkRegion moveStartForwardBy(int count) const;
  ChunkRegion moveStartBackBy(int count) const;
  ChunkRegion moveEndForwardBy(int count) const;
  ChunkRegion moveEndBackBy(int count) const;
  ChunkRegion moveStartForwardTo(boost::string_ref text) const;
  ChunkRegion moveStartForwardToLineStartingWith(boost::string_ref text) const;
  ChunkRegion moveStartForwardToLineStart() const;
  // Invalid for a region that starts at position 0, unlike moveEndForwardTo at the end of the text.
  ChunkRegion moveStartBackTo(boost::string_ref text) const;
  ChunkRegion moveStartBackToLineStartingWith(boost::string_ref text) const;
  ChunkRegion moveStartBackToLineStart() const;
  ChunkRegion moveStartBackToPreviousLineStart() const;
  // Unchanged for a region that already ends at the end of the text.
  ChunkRegion moveEndForwardTo(boost::string_ref text) const;
  ChunkRegion moveEndForwardToLineStartingWith(boost::string_ref text) const;
  ChunkRegion moveEndForwardToLineEnd() const;
  ChunkRegion moveEndForwardToNextLineEnd() const;
  ChunkRegion moveEndBackTo(boost::string_ref text) const;
  ChunkRegion moveEndBackToLineStartingWith(boost::string_ref text) const;
  ChunkRegion moveEndBackToLineEnd() const;

  boost::optional<ChunkRegion> findFirstString(boost::string_ref text) const;
  boost::optional<ChunkRegion> findTextAtLineStart(boost::string_ref text) const;
  // The whole line without its line feed; its end is looked for after the region, so it may run past it.
  boost::optional<ChunkRegion> findLineStartingWith(boost::string_ref text) const;
  // The relative position of the first pattern at or after the position whose next character is one of the set;
  // -1 when there is none.
  int findLineBreakFollowedByOneOf(boost::string_ref pattern, boost::string_ref characters,
                                   int relativePosition) const;
  // The tag block whose '<' stands at the position, nested blocks counted; it ends with its closing '>'.
  boost::optional<ChunkRegion> tagAt(int relativePosition) const;
  boost::optional<ChunkRegion> findFirstTagAfter(int relativePosition) const;
  // Only tags at a line start after the position and followed by a blank or line feed, so "FXCHAIN" skips
  // "<FXCHAIN_REC"; a tag on the region's first line is never found.
  boost::optional<ChunkRegion> findFirstTagNamed(int relativePosition, const std::string& name) const;

 private:
  int textLength() const;
  ChunkRegion notFound() const;

  Chunk parentChunk_;
  int startPos_;
  int length_;
};

}  // namespace kestrum
