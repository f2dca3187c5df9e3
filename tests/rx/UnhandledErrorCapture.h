/*
 * Turns exceptions held by pointer into text by rethrowing them, both for errors that reach the rx
 * handler and for one a test holds itself.
 */
#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/rx/UnhandledError.h"

// Replaces the terminate-by-default unhandled-error handler for the life of a test and keeps the messages.
class UnhandledErrorCapture {
 public:
  // The handler keeps this object's address, which is why copying is deleted and the destructor
  // puts the previous handler back before messages is destroyed.
  UnhandledErrorCapture()
      : previous_(rx::setUnhandledErrorHandler([this](std::exception_ptr error) {
          try {
            std::rethrow_exception(error);
          } catch (const std::exception& e) {
            messages.push_back(e.what());
          } catch (...) {
            messages.push_back("?");
          }
        })) {}
  ~UnhandledErrorCapture() { rx::setUnhandledErrorHandler(previous_); }
  UnhandledErrorCapture(const UnhandledErrorCapture&) = delete;
  UnhandledErrorCapture& operator=(const UnhandledErrorCapture&) = delete;

  std::vector<std::string> messages;

 private:
  rx::UnhandledErrorHandler previous_;
};

// An exception not derived from std::exception is not caught here and travels on to the caller.
inline std::string messageOf(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  }
}
