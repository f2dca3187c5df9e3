#pragma once
// Base64 as REAPER writes binary plug-in state into chunks (standard alphabet, '=' padding).

#include <string>
#include <vector>

namespace sim {

std::string encodeBase64(const std::vector<unsigned char>& bytes);
// False for text that is not base64 (the bytes are then unspecified).
bool decodeBase64(const std::string& text, std::vector<unsigned char>& bytes);

}  // namespace sim
