/*
 * Edits the shared chunk text in place at the character positions a region gives. The region edits
 * check those positions before the first change, and the block inserts then add line feeds around
 * the new text. The code counts on a region keeping its numbers while the text shifts, so after an
 * edit a region may cover other characters than before.
 */
#include "kestrum/Chunk.h"

#include <stdexcept>
#include <utility>

namespace kestrum {

Chunk::Chunk(std::string content) : content_(std::make_shared<std::string>(std::move(content))) {}

// The pointer must not be null, since the other methods dereference it without a test.
Chunk::Chunk(std::shared_ptr<std::string> content) : content_(std::move(content)) {}

ChunkRegion Chunk::region() const { return ChunkRegion(*this, 0, static_cast<int>(content_->size())); }

void Chunk::requireValidRegion(const ChunkRegion& region) const {
  if (!region.isValid()) {
    throw std::logic_error("Invalid region");
  }
}

// A region is checked against its own chunk but applied to this one; the two texts may differ, so the positions the
// edit touches must also lie inside this text, or the edit would write out of range.
void Chunk::requirePositionsInside(const ChunkRegion& region, int first, int last) const {
  requireValidRegion(region);
  if (first < 0 || last > static_cast<int>(content_->size())) {
    throw std::logic_error("Invalid region");
  }
}

void Chunk::replaceRegion(const ChunkRegion& region, boost::string_ref text) {
  requirePositionsInside(region, region.startPos(), region.endPos());
  content_->replace(static_cast<std::size_t>(region.startPos()), static_cast<std::size_t>(region.length()),
                    text.data(), text.size());
}

void Chunk::deleteRegion(const ChunkRegion& region) { replaceRegion(region, ""); }

void Chunk::insertBeforeRegion(const ChunkRegion& region, boost::string_ref text) {
  // Only the insertion point has to lie inside this text, so it is passed as both first and last
  // position.
  requirePositionsInside(region, region.startPos(), region.startPos());
  content_->insert(static_cast<std::size_t>(region.startPos()), text.data(), text.size());
}

void Chunk::insertAfterRegion(const ChunkRegion& region, boost::string_ref text) {
  requirePositionsInside(region, region.endPos(), region.endPos());
  content_->insert(static_cast<std::size_t>(region.endPos()), text.data(), text.size());
}

void Chunk::insertBeforeRegionAsBlock(const ChunkRegion& region, boost::string_ref text) {
  insertBeforeRegion(region, text);
  insertNewLinesIfNeeded(region.startPos(), region.startPos() + static_cast<int>(text.size()));
}

void Chunk::insertAfterRegionAsBlock(const ChunkRegion& region, boost::string_ref text) {
  insertAfterRegion(region, text);
  insertNewLinesIfNeeded(region.endPos(), region.endPos() + static_cast<int>(text.size()));
}

void Chunk::encloseRegion(boost::string_ref prefix, const ChunkRegion& region, boost::string_ref suffix) {
  requirePositionsInside(region, region.startPos(), region.endPos());
  content_->insert(static_cast<std::size_t>(region.startPos()), prefix.data(), prefix.size());
  // The end position still counts from before the prefix went in, so the prefix's length is added.
  // With "abcdef", a region from 2 to 4 and the prefix "<<", the suffix goes in at 6, right after
  // "cd".
  content_->insert(static_cast<std::size_t>(region.endPos()) + prefix.size(), suffix.data(), suffix.size());
}

bool Chunk::insertNewLineIfNeeded(int position) {
  const int length = static_cast<int>(content_->size());
  // In "ab\ncd" position 1 gets a line feed, 2 already is one, and 0 and 4 are the text's edges.
  if (position <= 0 || position >= length - 1 || (*content_)[static_cast<std::size_t>(position)] == '\n') {
    return false;
  }
  content_->insert(static_cast<std::size_t>(position), 1, '\n');
  return true;
}

void Chunk::insertNewLinesIfNeeded(int begin, int end) {
  const bool insertedAtBegin = insertNewLineIfNeeded(begin);
  // A line feed at the beginning pushes the rest along by one. For "XY" inserted at 2 in "abcd",
  // the end moves from 4 to 5; using 4 would split X from Y.
  insertNewLineIfNeeded(insertedAtBegin ? end + 1 : end);
}

}  // namespace kestrum
