#pragma once

namespace kestrum {

// REAPER's main thread as the whole process knows it, and the check that operations belonging to it run there.
//
// The main thread is recorded once, by whichever comes first: the wrapper singleton's construction or a plug-in
// instance's construction (both happen on REAPER's main thread). It is a process-wide atomic, never a member of a
// singleton, so that any thread (the audio thread too) may read it.

// Records the calling thread as the main thread, unless one is recorded already. The creating thread of the
// wrapper singleton or of a plug-in instance.
void recordMainThread();
// Whether the calling thread is the recorded main thread; false while none is recorded. Any thread; allocates nothing,
// also on a thread's first call (see ThreadIdentity.h).
bool isMainThread();

// In Debug and test builds, ends the process with a message naming the operation, the calling thread and the main
// thread when the calling thread is not the main thread; accepts any thread while none is recorded. In Release
// builds (NDEBUG) it does nothing. Any thread.
#ifdef NDEBUG
inline void expectMainThread(const char*) {}
#else
void expectMainThread(const char* operation);
#endif

}  // namespace kestrum
