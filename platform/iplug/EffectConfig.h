#pragma once

#include <cstdint>
#include <string>

// Builds a four- or two-character code the way plug-in identities are written: first character in the most
// significant byte, so charCode("zvts") is 0x7A767473.
template <std::size_t N>
constexpr std::int32_t charCode(const char (&text)[N]) {
  std::uint32_t code = 0;
  for (std::size_t i = 0; i + 1 < N; ++i) {
    code = (code << 8) | static_cast<unsigned char>(text[i]);
  }
  return static_cast<std::int32_t>(code);
}

// Everything a plug-in tells the framework about itself at construction.
struct EffectConfig {
  int paramCount = 0;
  int presetCount = 0;
  std::string channelIo = "0-0";  // "<audio inputs>-<audio outputs>"
  std::string effectName;
  std::string productName;
  std::string makerName;
  std::int32_t vendorVersion = 0;  // 0xMMmmpp: 0x10701 is 1.7.1
  std::int32_t uniqueId = 0;       // charCode of four characters
  std::int32_t makerCode = 0;      // charCode of two characters
  int latency = 0;                 // samples
  bool receivesMidi = false;
  bool sendsMidi = false;
  bool statesAsChunks = false;     // the whole state travels as one chunk
  bool isInstrument = false;       // listed by the host as an instrument rather than an effect
  int sideChainChannels = 0;       // audio inputs beyond those of channelIo
};
