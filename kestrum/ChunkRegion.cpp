/*
 * Cuts spans out of a chunk's text by arithmetic on a start and a length; no method here alters
 * the text or the region it is called on. A search for a line looks for a line feed plus the
 * wanted text and then steps over the feed. Tag searches find an opening '<' and leave it to
 * tagAt() to pair it with its '>'. New regions are not checked when made, so the end of a chain
 * needs isValid().
 */
#include "kestrum/ChunkRegion.h"

#include <algorithm>
#include <utility>

namespace kestrum {

namespace {

// The line feed ties a match to a line start, so the match begins one character before the line
// and callers add 1. A line at the very start of the searched text has no feed before it and is
// not matched.
std::string lineStartingWith(boost::string_ref text) { return "\n" + text.to_string(); }

int positionOf(std::size_t found) { return static_cast<int>(found); }

}  // namespace

ChunkRegion::ChunkRegion(Chunk parentChunk, int startPos, int length)
    : parentChunk_(std::move(parentChunk)), startPos_(startPos), length_(length) {}

int ChunkRegion::textLength() const { return static_cast<int>(parentChunk_.content()->size()); }

ChunkRegion ChunkRegion::notFound() const { return ChunkRegion(parentChunk_, startPos_, 0); }

// Subtracting the start, instead of adding it to the length, avoids an overflowing sum. In a text
// of 10 characters, start 4 allows lengths 1 to 6.
bool ChunkRegion::isValid() const {
  // A negative start or length would reach outside the text, so neither counts as valid.
  return startPos_ >= 0 && length_ > 0 && length_ <= textLength() - startPos_;
}

boost::string_ref ChunkRegion::content() const {
  if (!isValid()) {
    return boost::string_ref();
  }
  return boost::string_ref(parentChunk_.content()->data() + startPos_, static_cast<std::size_t>(length_));
}

bool ChunkRegion::isTag() const { return isValid() && content().front() == '<'; }

boost::optional<std::string> ChunkRegion::tagName() const {
  if (!isTag()) {
    return boost::none;
  }
  const boost::string_ref text = content();
  const boost::string_ref afterBracket = text.substr(1);
  const std::size_t nameEnd = afterBracket.find_first_of(" \n");
  if (nameEnd == boost::string_ref::npos) {
    return boost::none;
  }
  return afterBracket.substr(0, nameEnd).to_string();
}

bool ChunkRegion::contains(boost::string_ref text) const {
  return isValid() && content().find(text) != boost::string_ref::npos;
}

bool ChunkRegion::startsWith(boost::string_ref text) const { return isValid() && content().starts_with(text); }

bool ChunkRegion::endsWith(boost::string_ref text) const { return isValid() && content().ends_with(text); }

ChunkRegion ChunkRegion::after() const {
  if (!isValid()) {
    return *this;
  }
  return ChunkRegion(parentChunk_, endPos(), textLength() - endPos());
}

ChunkRegion ChunkRegion::before() const {
  if (!isValid()) {
    return *this;
  }
  return ChunkRegion(parentChunk_, 0, startPos_);
}

ChunkRegion ChunkRegion::subRegion(int relativeStart, int length) const {
  return ChunkRegion(parentChunk_, startPos_ + relativeStart, length);
}

ChunkRegion ChunkRegion::firstLine() const {
  const std::size_t lineFeed = content().find('\n');
  if (!isValid() || lineFeed == boost::string_ref::npos) {
    return *this;
  }
  return ChunkRegion(parentChunk_, startPos_, positionOf(lineFeed));
}

ChunkRegion ChunkRegion::lastLine() const {
  const std::size_t lineFeed = content().rfind('\n');
  if (!isValid() || lineFeed == boost::string_ref::npos) {
    return *this;
  }
  // In "ab\ncd" the feed is at 2, so the last line starts 3 further on and has 5 - 2 - 1 = 2
  // characters. A region that ends in a feed gives length 0, hence an invalid region.
  return ChunkRegion(parentChunk_, startPos_ + positionOf(lineFeed) + 1, length_ - positionOf(lineFeed) - 1);
}

// Takes an absolute position and keeps the end: a region from 10 to 20 moved to 14 has length 6. A
// position at or past the end gives an invalid region.
ChunkRegion ChunkRegion::moveStartTo(int position) const {
  if (!isValid()) {
    return *this;
  }
  return ChunkRegion(parentChunk_, position, endPos() - position);
}

ChunkRegion ChunkRegion::moveStartForwardBy(int count) const { return moveStartTo(startPos_ + count); }

ChunkRegion ChunkRegion::moveStartBackBy(int count) const { return moveStartTo(startPos_ - count); }

ChunkRegion ChunkRegion::moveEndForwardBy(int count) const {
  if (!isValid()) {
    return *this;
  }
  return ChunkRegion(parentChunk_, startPos_, length_ + count);
}

ChunkRegion ChunkRegion::moveEndBackBy(int count) const { return moveEndForwardBy(-count); }

ChunkRegion ChunkRegion::moveStartForwardTo(boost::string_ref text) const {
  if (!isValid()) {
    return *this;
  }
  const std::size_t found = content().find(text);
  if (found == boost::string_ref::npos) {
    return notFound();
  }
  return moveStartForwardBy(positionOf(found));
}

// A failed search comes back invalid and passes through the second step unchanged. The region's
// own first line is passed over, since its feed lies outside the region.
ChunkRegion ChunkRegion::moveStartForwardToLineStartingWith(boost::string_ref text) const {
  return moveStartForwardTo(lineStartingWith(text)).moveStartForwardBy(1);
}

ChunkRegion ChunkRegion::moveStartForwardToLineStart() const { return moveStartForwardToLineStartingWith(""); }

ChunkRegion ChunkRegion::moveStartBackTo(boost::string_ref text) const {
  if (!isValid()) {
    return *this;
  }
  const ChunkRegion preceding = before();
  if (!preceding.isValid()) {
    return notFound();
  }
  const std::size_t found = preceding.content().rfind(text);
  if (found == boost::string_ref::npos) {
    return notFound();
  }
  // before() starts at 0, so a position found in it is already absolute.
  return moveStartTo(positionOf(found));
}

ChunkRegion ChunkRegion::moveStartBackToLineStartingWith(boost::string_ref text) const {
  return moveStartBackTo(lineStartingWith(text)).moveStartForwardBy(1);
}

ChunkRegion ChunkRegion::moveStartBackToLineStart() const { return moveStartBackToLineStartingWith(""); }

// The first step lands on the feed that ends the previous line, the second goes back from there to
// that line's start. In "a\nb\nc" a region at 4 goes to 3 and then to 2; one at 2 goes to 1, finds
// no feed before it and becomes invalid.
ChunkRegion ChunkRegion::moveStartBackToPreviousLineStart() const {
  return moveStartBackTo("\n").moveStartBackToLineStart();
}

ChunkRegion ChunkRegion::moveEndForwardTo(boost::string_ref text) const {
  if (!isValid()) {
    return *this;
  }
  const ChunkRegion following = after();
  if (!following.isValid()) {
    return *this;
  }
  const std::size_t found = following.content().find(text);
  if (found == boost::string_ref::npos) {
    return notFound();
  }
  return moveEndForwardBy(positionOf(found));
}

// The extra 1 takes in the feed, so the region ends right where the found line begins. A region
// that already reaches the end of the text is pushed past it by that 1 and becomes invalid.
ChunkRegion ChunkRegion::moveEndForwardToLineStartingWith(boost::string_ref text) const {
  return moveEndForwardTo(lineStartingWith(text)).moveEndForwardBy(1);
}

ChunkRegion ChunkRegion::moveEndForwardToLineEnd() const { return moveEndForwardTo("\n"); }

ChunkRegion ChunkRegion::moveEndForwardToNextLineEnd() const {
  return moveEndForwardToLineStartingWith("").moveEndForwardToLineEnd();
}

// Cuts at the last match inside the region, dropping the match and what follows it. A match at the
// region's start leaves length 0, an invalid region.
ChunkRegion ChunkRegion::moveEndBackTo(boost::string_ref text) const {
  if (!isValid()) {
    return *this;
  }
  const std::size_t found = content().rfind(text);
  if (found == boost::string_ref::npos) {
    return notFound();
  }
  return ChunkRegion(parentChunk_, startPos_, positionOf(found));
}

ChunkRegion ChunkRegion::moveEndBackToLineStartingWith(boost::string_ref text) const {
  return moveEndBackTo(lineStartingWith(text)).moveEndForwardBy(1);
}

ChunkRegion ChunkRegion::moveEndBackToLineEnd() const { return moveEndBackTo("\n"); }

boost::optional<ChunkRegion> ChunkRegion::findFirstString(boost::string_ref text) const {
  const std::size_t found = content().find(text);
  if (!isValid() || found == boost::string_ref::npos) {
    return boost::none;
  }
  return subRegion(positionOf(found), static_cast<int>(text.size()));
}

// The region's start counts as a line start, whatever stands before it in the text; the second
// search covers the later lines.
boost::optional<ChunkRegion> ChunkRegion::findTextAtLineStart(boost::string_ref text) const {
  if (!isValid() || content().size() < text.size()) {
    return boost::none;
  }
  if (content().starts_with(text)) {
    return subRegion(0, static_cast<int>(text.size()));
  }
  const std::size_t found = content().find(lineStartingWith(text));
  if (found == boost::string_ref::npos) {
    return boost::none;
  }
  return subRegion(positionOf(found) + 1, static_cast<int>(text.size()));
}

boost::optional<ChunkRegion> ChunkRegion::findLineStartingWith(boost::string_ref text) const {
  const boost::optional<ChunkRegion> found = findTextAtLineStart(text);
  if (!found) {
    return boost::none;
  }
  return found->moveEndForwardToLineEnd();
}

int ChunkRegion::findLineBreakFollowedByOneOf(boost::string_ref pattern, boost::string_ref characters,
                                              int relativePosition) const {
  const boost::string_ref text = content();
  std::size_t from = static_cast<std::size_t>(std::max(relativePosition, 0));
  while (from < text.size()) {
    const std::size_t foundFrom = text.substr(from).find(pattern);
    if (foundFrom == boost::string_ref::npos) {
      return -1;
    }
    const std::size_t found = from + foundFrom;
    const std::size_t next = found + pattern.size();
    if (next >= text.size()) {
      return -1;
    }
    if (!characters.empty() && characters.find(text[next]) != boost::string_ref::npos) {
      return positionOf(found);
    }
    from = next + 1;
  }
  return -1;
}

// Counts brackets at line starts until the tag's own one is closed; the character at the position
// itself is not checked. In "<A\n<B\n>\n>" the depth goes 1, 2, 1, 0, and the last feed at 7 gives
// length 7 - 0 + 2 = 9, with the feed and the '>' included.
boost::optional<ChunkRegion> ChunkRegion::tagAt(int relativePosition) const {
  if (relativePosition == -1) {
    return boost::none;
  }
  const boost::string_ref text = content();
  int depth = 1;
  int position = relativePosition + 1;
  while (position < static_cast<int>(text.size())) {
    const int lineBreak = findLineBreakFollowedByOneOf("\n", "<>", position);
    if (lineBreak == -1) {
      return boost::none;
    }
    if (text[static_cast<std::size_t>(lineBreak) + 1] == '<') {
      ++depth;
    } else if (--depth == 0) {
      return subRegion(relativePosition, lineBreak - relativePosition + 2);
    }
    position = lineBreak + 2;
  }
  return boost::none;
}

boost::optional<ChunkRegion> ChunkRegion::findFirstTagAfter(int relativePosition) const {
  // A position equal to the length is let through and finds nothing; a greater one would make
  // substr throw.
  if (!isValid() || relativePosition < 0 || relativePosition > length_) {
    return boost::none;
  }
  const boost::string_ref rest = content().substr(static_cast<std::size_t>(relativePosition));
  // A '<' right at the position needs no feed before it; further on, only one at a line start
  // opens a tag.
  if (rest.starts_with('<')) {
    return tagAt(relativePosition);
  }
  const std::size_t found = rest.find("\n<");
  if (found == boost::string_ref::npos) {
    return boost::none;
  }
  return tagAt(relativePosition + positionOf(found) + 1);
}

boost::optional<ChunkRegion> ChunkRegion::findFirstTagNamed(int relativePosition, const std::string& name) const {
  if (!isValid()) {
    return boost::none;
  }
  const int lineBreak = findLineBreakFollowedByOneOf("\n<" + name, " \n", relativePosition);
  if (lineBreak == -1) {
    return boost::none;
  }
  return tagAt(lineBreak + 1);
}

}  // namespace kestrum
