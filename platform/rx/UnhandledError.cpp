/*
 * Keeps one process-wide handler behind a mutex and passes reported errors to it.
 */
#include "platform/rx/UnhandledError.h"

#include <mutex>
#include <utility>

namespace rx {

namespace {

std::mutex& handlerMutex() {
  static std::mutex mutex;
  return mutex;
}

UnhandledErrorHandler& installedHandler() {
  // Built on first use, so static initialisers elsewhere can already install or report.
  static UnhandledErrorHandler handler;
  return handler;
}

}  // namespace

UnhandledErrorHandler setUnhandledErrorHandler(UnhandledErrorHandler handler) {
  std::lock_guard<std::mutex> lock(handlerMutex());
  return std::exchange(installedHandler(), std::move(handler));
}

void reportUnhandledError(std::exception_ptr error) {
  // Called from a copy after unlocking, so a handler may itself install another one.
  UnhandledErrorHandler handler;
  {
    std::lock_guard<std::mutex> lock(handlerMutex());
    handler = installedHandler();
  }
  if (!handler) {
    std::terminate();
  }
  handler(std::move(error));
}

}  // namespace rx
