// The saved state as the host hands it to the plug-in (effSetChunk): the framework's header, the plug-in's length
// and its JSON text, read and loaded as the instance does, into settings and a mapping list of their own (FreshState)
// instead of a hosted instance.
//
// An input that starts with the framework's header is the chunk itself, so the fuzzer reaches the bounds checks of the
// header and of the length; any other input is the JSON text, given the header and its exact length, so that
// mutations of the text are not lost to a length that no longer fits.
//
// Checks: nothing escapes the reader but its parse error; a state that loads saves a text that loads back the same;
// the chunk's text read as it is parsed (as the instance reads it) does what reading its parsed tree does.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "fuzz/FreshState.h"
#include "fuzz/FuzzTarget.h"
#include "platform/iplug/ByteChunk.h"
#include "platform/iplug/IPlugVST.h"
#include "tessaron/plugin/PluginState.h"
#include "tessaron/plugin/StateChunk.h"

namespace {

bool startsWithHeader(const std::uint8_t* data, std::size_t size) {
  ByteChunk start;
  start.putBytes(data, static_cast<int>(std::min<std::size_t>(size, 8)));
  return IPlugVST::stateChunkBodyPosition(start) >= 0;
}

ByteChunk chunkOf(const std::uint8_t* data, std::size_t size) {
  ByteChunk chunk;
  if (!startsWithHeader(data, size)) {
    IPlugVST::putStateChunkHeader(chunk);
    chunk.putInt32(static_cast<std::int32_t>(size));
  }
  chunk.putBytes(data, static_cast<int>(size));
  return chunk;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Chunks beyond a few megabytes teach the fuzzer nothing the small ones do not.
  if (size > 1 << 20) {
    return -1;
  }
  const ByteChunk chunk = chunkOf(data, size);
  const std::string text = tessaron::readStateTextFromChunk(chunk, IPlugVST::stateChunkBodyPosition(chunk));
  tessaron::fuzz::FreshState readAsParsed;
  const bool loadedAsParsed = readAsParsed.loadText(text);
  picojson::value state;
  try {
    state = tessaron::parseStateText(text);
  } catch (const std::runtime_error&) {
    tessaron::fuzz::check(!loadedAsParsed && readAsParsed.console.size() == 1,
                          "a text that does not parse loaded or was not reported once");
    return 0;
  }
  tessaron::fuzz::FreshState instance;
  const bool loaded = instance.load(state);
  tessaron::fuzz::check(loadedAsParsed == loaded && readAsParsed.console == instance.console &&
                            readAsParsed.savedText() == instance.savedText(),
                        "the text read as it is parsed and its parsed tree gave different states or reports");
  if (loaded) {
    instance.checkSaveLoadsBack();
  }
  return 0;
}
