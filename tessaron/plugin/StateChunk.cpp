/*
 * Writes the state text behind its byte length and finds it again as a view into the chunk, valid
 * only while the chunk keeps its bytes.
 */
#include "tessaron/plugin/StateChunk.h"

#include <algorithm>

namespace tessaron {

void writeStateTextToChunk(ByteChunk& chunk, const std::string& text) {
  chunk.putInt32(static_cast<std::int32_t>(text.size()));
  chunk.putBytes(text.data(), static_cast<int>(text.size()));
}

std::string_view stateTextInChunk(const ByteChunk& chunk, int position) {
  std::int32_t length = 0;
  const int textPosition = chunk.getInt32(length, position);
  // Comparing with the bytes left avoids a sum that could overflow: in a chunk of 100 bytes with
  // textPosition 4, a length of 97 is refused.
  if (textPosition < 0 || length < 1 || length > chunk.size() - textPosition) {
    return std::string_view();
  }
  const char* text = reinterpret_cast<const char*>(chunk.data() + textPosition);
  return std::string_view(text, static_cast<std::size_t>(std::find(text, text + length, '\0') - text));
}

std::string readStateTextFromChunk(const ByteChunk& chunk, int position) {
  return std::string(stateTextInChunk(chunk, position));
}

}  // namespace tessaron
