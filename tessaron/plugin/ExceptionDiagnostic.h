#pragma once

#include <exception>
#include <string>

namespace tessaron {

// The text by which a failed state load or import explains itself on the console: the exception library's verbose
// diagnostic. For a standard exception it reads "Dynamic exception type: <type>\nstd::exception::what: <message>\n".
// Any thread.
std::string exceptionDiagnostic(const std::exception_ptr& failure);

}  // namespace tessaron
