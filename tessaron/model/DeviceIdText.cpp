/*
 * Turns decimal text into a device id and throws for a negative number.
 */
#include "tessaron/model/DeviceIdText.h"

#include <stdexcept>

#include "tessaron/model/StringToInt.h"

namespace tessaron {

int deviceIdFromText(const std::string& text) {
  const int id = stringToInt(text);
  if (id < 0) {
    throw std::out_of_range("Device id must not be negative");
  }
  return id;
}

}  // namespace tessaron
