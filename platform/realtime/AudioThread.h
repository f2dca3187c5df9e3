#pragma once

#include <cstdint>

namespace rt {

// Code that runs on the audio thread (the host's MIDI call and audio block, REAPER's audio hook) must not allocate,
// free, or wait for a lock another thread can hold: a wait of a few milliseconds is an audible drop-out. Such code
// marks itself with an AudioThreadScope; the project's lock type (rt::Mutex) and the tests' allocation audit look at
// the mark. Marking is one thread-local store on entry and one on exit: cheap enough for every build.
//
// Threads: the mark belongs to the calling thread; the violation count and handler to the process (any thread).
class AudioThreadScope {
 public:
  AudioThreadScope();
  ~AudioThreadScope();
  AudioThreadScope(const AudioThreadScope&) = delete;
  AudioThreadScope& operator=(const AudioThreadScope&) = delete;

 private:
  bool wasAudioThread_;
};

// Calls into the host (the VST host's callback, REAPER's functions) from audio-thread code: the host's own work is
// not ours to audit, so the mark is lifted for the call and restored afterwards.
class HostCallScope {
 public:
  HostCallScope();
  ~HostCallScope();
  HostCallScope(const HostCallScope&) = delete;
  HostCallScope& operator=(const HostCallScope&) = delete;

 private:
  bool wasAudioThread_;
};

// Audio-thread work that is outside the real-time promise by design (source learning, which builds sources and
// batches messages while the user moves a control): the mark is lifted for it, as for a host call.
class ExemptScope {
 public:
  ExemptScope() = default;
  ExemptScope(const ExemptScope&) = delete;
  ExemptScope& operator=(const ExemptScope&) = delete;

 private:
  HostCallScope lifted_;
};

// Whether the calling thread is inside an AudioThreadScope now.
bool isAudioThread();

// What happens when audio-thread code takes a blocking lock (Debug builds): the count goes up and the handler runs.
// The default handler prints the lock's name and aborts, so that a test run cannot miss it; a test that wants to
// count instead installs its own. Returns the handler it replaces. Any thread.
using ViolationHandler = void (*)(const char* what);
ViolationHandler setViolationHandler(ViolationHandler handler);
// Blocking lock acquisitions seen on audio threads since the process started. Any thread.
std::int64_t violationCount();

// Counts one violation and runs the handler. Called by the lock types; any thread.
void reportViolation(const char* what);

}  // namespace rt
