/*
 * Rethrows the held exception because Boost describes the one being handled; failure must not be
 * null.
 */
#include "tessaron/plugin/ExceptionDiagnostic.h"

#include <boost/exception/diagnostic_information.hpp>

namespace tessaron {

std::string exceptionDiagnostic(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (...) {
    return boost::current_exception_diagnostic_information(true);
  }
}

}  // namespace tessaron
