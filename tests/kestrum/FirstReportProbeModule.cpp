// LINUX_ONLY: a module that FirstReportProbe.cpp loads with dlopen, as a host loads the plug-in's.
// What the plug-in module runs when REAPER reports on a thread other than its main one, before the report is put in
// the table: the check that the thread is not the main one, and the last-touched notice that the thread notes and its
// next FX-parameter report takes. Built from the wrapper's own sources with nothing else of it, so that the program
// loading it links nothing that brings the window system (libwin32.so) in at start.
#include "kestrum/LastTouchedNotices.h"
#include "kestrum/MainThread.h"

namespace {

kestrum::LastTouchedNotices notices;

}  // namespace

extern "C" {

// Records the calling thread as REAPER's main thread.
__attribute__((visibility("default"))) void tessaronProbeRecordMainThread() { kestrum::recordMainThread(); }

// A report off the main thread: tells whether the calling thread is the main one, then notes a notice and takes it
// back, as REAPER's notice and the parameter's report that follows it do.
__attribute__((visibility("default"))) void tessaronProbeReport(bool* isMainThread, bool* noticeTaken) {
  *isMainThread = kestrum::isMainThread();
  notices.note(0);
  *noticeTaken = notices.take(0);
}

}  // extern "C"
