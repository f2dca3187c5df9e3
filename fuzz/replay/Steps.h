#pragma once
// The steps an input of the replay fuzz target is made of, each read from a few bytes: what the user does on REAPER's
// main thread (announced to the surface), what REAPER changes without a word, what the reporting thread reports as
// an older REAPER does, layout changes (announced, or made without a word and reported by the reporting thread),
// ticks, the learn action, target learning, a flood that overflows the surface's table, and the instance closed,
// also while the reporting thread is inside an entry of the surface. Each step tells the oracle what it did.
//
// The opcode modulo 16 names the step; its argument bytes follow (see each step's function):
//   0, 15  a tick                          8   an FX added, removed or moved
//   1      a track value                   9   a track added, removed or moved
//   2      an FX parameter                 10  a title, focus, FX window or layout report
//   3      an FX-parameter report          11  the learn action
//   4      a last-touched notice           12  target learning toggled for a mapping
//   5      an FX's enable                  13  distinct reports up to the table's room and beyond
//   6      a send                          14  the instance closed and opened again
//   7      the tempo or the play rate
// Handles name tracks by their order: the master track, "Own", "A", "B", "C", then the tracks the input added.
//
// Main thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "fuzz/replay/Oracle.h"
#include "fuzz/replay/ReportLog.h"
#include "fuzz/replay/Scene.h"
#include "fuzz/replay/Things.h"

namespace tessaron::fuzz::replay {

// The input, read from the front; past its end every byte is 0.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), end_(data + size) {}
  bool empty() const { return data_ == end_; }
  std::uint8_t next() { return data_ == end_ ? 0 : *data_++; }

 private:
  const std::uint8_t* data_;
  const std::uint8_t* end_;
};

class Steps {
 public:
  Steps(Scene& scene, Oracle& oracle) : scene_(scene), oracle_(oracle) {}

  // The step the opcode names, its arguments read from `bytes`.
  void run(std::uint8_t opcode, Bytes& bytes);

 private:
  // Track values: the user's change, a silent one, the reporting thread's report.
  void trackValue(Bytes& bytes);
  void fxParameter(Bytes& bytes);
  void fxParameterReport(Bytes& bytes);
  void notice(Bytes& bytes);
  void fxEnabled(Bytes& bytes);
  void send(Bytes& bytes);
  void tempo(Bytes& bytes);
  void fxLayout(Bytes& bytes);
  void trackLayout(Bytes& bytes);
  void otherReport(Bytes& bytes);
  void toggleTargetLearning(Bytes& bytes);
  void overflow(Bytes& bytes);
  void closeInstance(Bytes& bytes);

  // Runs the calls on the reporting thread and notes the reports (touches or not) with the oracle.
  void report(const std::function<void(IReaperControlSurface&)>& calls, const std::vector<Report>& reports,
              bool areTouches);
  void reportTrackList();
  void reportFxChain(MediaTrack* track, bool inputChain);

  // A value no earlier step set, in 0..1.
  double freshUnit();
  MediaTrack* anyHandle(Bytes& bytes);
  // A live track, none when there is none (the own one only where `ownToo`).
  MediaTrack* liveTrack(Bytes& bytes, bool ownToo);
  // An existing FX of the track's chain as REAPER's FX number; -1 when the chain is empty.
  static int existingFx(MediaTrack* track, bool inputChain, std::uint8_t byte);

  Scene& scene_;
  Oracle& oracle_;
  unsigned freshValues_ = 0;
  int floodNumber_ = 0;
};

}  // namespace tessaron::fuzz::replay
