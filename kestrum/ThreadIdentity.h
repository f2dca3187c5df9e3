#pragma once

// The calling thread's identity, as any thread can read it without allocating, waiting or taking a lock: on the
// thread's first call too, in a module that a host loads at run time. That rules out a thread-local of the module
// (glibc allocates a loaded module's thread-local block on each thread's first access; mingw-w64 emulates
// thread-locals with allocated blocks) and the standard library's thread id on Windows (winpthreads allocates its
// record of a thread that it did not start). The system's own identities need none of that.
#ifdef _WIN32
#include "platform/win32/win32.h"
#else
#include <pthread.h>
#endif

namespace kestrum {

#ifdef _WIN32
using ThreadIdentity = DWORD;
inline ThreadIdentity currentThreadIdentity() noexcept { return GetCurrentThreadId(); }
#else
using ThreadIdentity = pthread_t;
inline ThreadIdentity currentThreadIdentity() noexcept { return pthread_self(); }
#endif

// No thread has it: Windows hands out no thread id 0, and glibc's thread handle is the address of the thread's record.
constexpr ThreadIdentity noThread = 0;

}  // namespace kestrum
