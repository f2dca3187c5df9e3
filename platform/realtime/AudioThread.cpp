/*
 * Keeps one mark per thread, which the scopes set or lift, and a process-wide violation count and
 * handler, both atomic so that any thread can use them without a lock.
 */
#include "platform/realtime/AudioThread.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace rt {

namespace {

thread_local bool audioThread = false;

void printAndAbort(const char* what) {
  std::fprintf(stderr, "A blocking lock was taken on the audio thread: %s\n", what);
  std::abort();
}

std::atomic<ViolationHandler> violationHandler{&printAndAbort};
std::atomic<std::int64_t> violations{0};

}  // namespace

AudioThreadScope::AudioThreadScope() : wasAudioThread_(audioThread) { audioThread = true; }

// Restores the saved value instead of false, so that a nested scope leaves the outer one's mark in
// place.
AudioThreadScope::~AudioThreadScope() { audioThread = wasAudioThread_; }

HostCallScope::HostCallScope() : wasAudioThread_(audioThread) { audioThread = false; }

HostCallScope::~HostCallScope() { audioThread = wasAudioThread_; }

bool isAudioThread() { return audioThread; }

ViolationHandler setViolationHandler(ViolationHandler handler) {
  // Null brings back the default, so reportViolation always has a handler to call.
  return violationHandler.exchange(handler != nullptr ? handler : &printAndAbort);
}

std::int64_t violationCount() { return violations.load(); }

void reportViolation(const char* what) {
  violations.fetch_add(1);
  violationHandler.load()(what);
}

}  // namespace rt
