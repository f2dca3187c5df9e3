/*
 * Converts a plug-in's normalized parameter values, 0 to 1, to the text lines of its saved state
 * and back. A JS plug-in uses one line of numbers in slider units; a VST uses base64 lines holding
 * a header, the data and a trailer. Reading checks the VST layout before touching the caller's
 * values.
 */
#include "sim/PluginModel.h"

#include "sim/Base64.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace sim {

namespace {

// A VST's state in the chunk: a header record, the plug-in's own data (two magic words, then one float per
// parameter), a trailer. Each part is written base64-encoded, the data in lines of at most 60 bytes.
constexpr std::uint32_t headerMagic = 0xFEED5EEF;
constexpr std::uint32_t dataMagic1 = 0xDEADBEEF;
constexpr std::uint32_t dataMagic2 = 0xDEADF00D;
// Must match the number of words writeState() lists, because readState() finds the data by this
// size.
constexpr size_t headerWords = 11;
constexpr size_t headerSize = headerWords * 4;
// 60 is a multiple of 3, so a full line encodes to 80 characters without padding.
constexpr size_t bytesPerLine = 60;
const std::vector<unsigned char> trailer = {0x00, 0x00, 0x10, 0x00, 0x00, 0x00};

// Lowest byte first whatever the machine's own order: 0xDEADBEEF is written as EF BE AD DE.
void putWord(std::vector<unsigned char>& bytes, std::uint32_t word) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(word >> (8 * i)));
}

// Reads four bytes unchecked; the caller makes sure they exist.
std::uint32_t wordAt(const std::vector<unsigned char>& bytes, size_t at) {
  std::uint32_t word = 0;
  for (int i = 3; i >= 0; --i) word = (word << 8) | bytes[at + static_cast<size_t>(i)];
  return word;
}

std::uint32_t bitsOf(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

float floatOf(std::uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::string numberText(double value) {
  char text[32];
  // Keeps six significant digits, so 0.12345678 becomes 0.123457 and a JS value may come back
  // slightly rounded.
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace

std::string PluginModel::tagLine() const {
  if (kind == PluginKind::Js) return "<JS " + fileName + " \"\"";
  return "<VST \"" + fxName + "\" " + fileName + " 0 \"\" " + std::to_string(uniqueId);
}

std::vector<float> PluginModel::defaultValues() const {
  std::vector<float> values;
  for (const ParameterModel& p : parameters) values.push_back(p.defaultValue);
  return values;
}

// `values` needs an entry for each parameter of a JS plug-in, or for the first parametersInState
// of a VST.
std::vector<std::string> PluginModel::writeState(const std::vector<float>& values) const {
  if (kind == PluginKind::Js) {
    // One line of slider values in the plug-in's units.
    std::string line;
    for (size_t i = 0; i < parameters.size(); ++i) {
      const ParameterModel& p = parameters[i];
      if (i > 0) line += ' ';
      // With a range of -60 to 12, the value 0.5 is written as -60 + 0.5 * 72 = -24.
      line += numberText(p.min + values[i] * (p.max - p.min));
    }
    return {line};
  }
  std::vector<unsigned char> data;
  putWord(data, dataMagic1);
  putWord(data, dataMagic2);
  for (int i = 0; i < parametersInState; ++i) {
    putWord(data, bitsOf(static_cast<float>(values[i] * parameters[i].stateScale)));
  }
  std::vector<unsigned char> header;
  // The first word is the id and the ninth, at byte 32, the data size; readState() relies on both
  // places. Three stored parameters give 8 + 12 = 20.
  for (std::uint32_t word : {uniqueId, headerMagic, 0u, 2u, 1u, 0u, 2u, 0u, static_cast<std::uint32_t>(data.size()),
                             0u, 0x00100000u}) {
    putWord(header, word);
  }
  std::vector<std::string> lines = {encodeBase64(header)};
  // Twenty parameters make 88 bytes, written as lines of 60 and 28.
  for (size_t at = 0; at < data.size(); at += bytesPerLine) {
    const size_t end = std::min(data.size(), at + bytesPerLine);
    lines.push_back(encodeBase64(std::vector<unsigned char>(data.begin() + at, data.begin() + end)));
  }
  lines.push_back(encodeBase64(trailer));
  return lines;
}

// On false, `values` is unchanged.
bool PluginModel::readState(const std::vector<std::string>& lines, std::vector<float>& values) const {
  if (kind == PluginKind::Js) {
    if (lines.empty()) return false;
    std::istringstream input(lines.front());
    // Starts from the current values, so sliders the line skips or does not reach keep theirs.
    std::vector<float> read = values;
    std::string token;
    for (size_t i = 0; i < parameters.size() && input >> token; ++i) {
      char* end = nullptr;
      const double value = std::strtod(token.c_str(), &end);
      if (end == token.c_str() || *end != '\0') continue;  // "-": a slider the state does not set
      const ParameterModel& p = parameters[i];
      // An empty range gives 0 instead of dividing by zero.
      const double normalized = p.max > p.min ? (value - p.min) / (p.max - p.min) : 0.0;
      read[i] = static_cast<float>(std::min(1.0, std::max(0.0, normalized)));
    }
    values = read;
    return true;
  }
  // Each line is decoded on its own and the bytes are joined.
  std::vector<unsigned char> bytes;
  for (const std::string& line : lines) {
    std::vector<unsigned char> decoded;
    // Lines cannot be joined as text first: the 44-byte header already ends in padding.
    if (!decodeBase64(line, decoded)) return false;
    bytes.insert(bytes.end(), decoded.begin(), decoded.end());
  }
  if (bytes.size() < headerSize || wordAt(bytes, 0) != uniqueId) return false;
  const size_t dataSize = wordAt(bytes, 8 * 4);
  // The data must hold at least the two magic words and fit in what was decoded. The trailer is
  // not checked.
  if (dataSize < 8 || bytes.size() < headerSize + dataSize) return false;
  if (wordAt(bytes, headerSize) != dataMagic1 || wordAt(bytes, headerSize + 4) != dataMagic2) return false;
  // A size of 20 means (20 - 8) / 4 = 3 floats. Surplus ones are ignored, and parameters without
  // one keep their value.
  const size_t stored = std::min<size_t>((dataSize - 8) / 4, static_cast<size_t>(parametersInState));
  for (size_t i = 0; i < stored; ++i) {
    const float value = floatOf(wordAt(bytes, headerSize + 8 + 4 * i));
    // Clamping would turn NaN or infinity into 0 or 1; skipping keeps the current value.
    if (!std::isfinite(value)) continue;
    const double normalized = value / parameters[i].stateScale;
    values[i] = static_cast<float>(std::min(1.0, std::max(0.0, normalized)));
  }
  return true;
}

}  // namespace sim
