#pragma once

#include <exception>
#include <functional>

namespace rx {

using UnhandledErrorHandler = std::function<void(std::exception_ptr)>;

// Installs the process-wide handler for errors that no one handles: an error reaching a subscriber without an error
// handler, or an exception escaping a final handler. The default handler calls std::terminate(), so such a fault
// ends the process. An empty function restores the default. Returns the handler that was installed before, so a
// test can put it back. Any thread.
UnhandledErrorHandler setUnhandledErrorHandler(UnhandledErrorHandler handler);

// Hands an unhandled error to the installed handler. Any thread; the handler runs on the calling thread.
void reportUnhandledError(std::exception_ptr error);

}  // namespace rx
