#pragma once

#include <string>
#include <string_view>

#include "platform/iplug/ByteChunk.h"

namespace tessaron {

// The plug-in's part of the state chunk that the host keeps in the project, behind the framework's header: a 32-bit
// length, then that many bytes of compact JSON text (no terminating zero). The chunk is outside input: every read is
// bounds-checked. Thread of the host's state call.

// Appends the length and the text.
void writeStateTextToChunk(ByteChunk& chunk, const std::string& text);
// The text of the plug-in's part starting at position, cut at its first zero byte, where it stands in the chunk (a
// large state is read without a copy). Empty when the position is negative, fewer than 4 bytes follow it, the length
// is below 1 or more than the bytes that follow.
std::string_view stateTextInChunk(const ByteChunk& chunk, int position);
// The same text as a copy.
std::string readStateTextFromChunk(const ByteChunk& chunk, int position);

}  // namespace tessaron
