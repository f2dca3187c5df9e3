// The replay of what an older REAPER reports on a thread other than its main thread: a hosted instance in the
// simulated REAPER, its control surface, and a second thread that calls the surface's entries as REAPER does there,
// step by step in a synchronous handshake with the main thread, so that an input always runs the same way.
//
// An input is a sequence of steps (fuzz/replay/Steps.h), each an opcode byte and a few argument bytes, at most 64:
// ticks; track values, FX parameters, FX enable, sends, tempo and play rate changed by the user on the main thread
// (announced there), changed without a word, or reported by the second thread; the second thread's last-touched
// notices; FX and tracks added, removed and moved (announced, or made without a word and reported by the second
// thread); the second thread's titles, focus and FX-window reports; the learn action; target learning; a flood of
// reports beyond the surface's table; and the instance closed and opened again, also while the second thread is held
// inside an entry of the surface. The input ends with a tick and the instance closed.
//
// After every step and every tick the oracle (fuzz/replay/Oracle.h) checks what a replay promises: nothing handled
// off the main thread and no REAPER call there; the track cache equals REAPER; every touch names a thing that was
// touched, in a layout that still holds; a learned target is such a touch, or an action run on the main thread; the
// last feedback of every followed value equals REAPER's.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzTarget.h"
#include "fuzz/replay/Oracle.h"
#include "fuzz/replay/Scene.h"
#include "fuzz/replay/Steps.h"

namespace {

constexpr int maximumSteps = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tessaron::fuzz::replay;
  if (size > 1024) {
    return -1;
  }
  Bytes bytes(data, size);
  Scene scene;
  Oracle oracle(scene);
  oracle.openInstance();
  // The learn action's last touched parameter outlives every instance, and so every input: each input touches a
  // value of its own first.
  const Thing ownVolume{ValueKind::volume, scene.ownTrack(), {}, -1};
  oracle.gesture(ownVolume, [&scene] { scene.reaper().setTrackVolume(scene.ownTrack(), 0.5); });
  oracle.changedOnMainThread(ownVolume);
  Steps steps(scene, oracle);
  for (int step = 0; step < maximumSteps && !bytes.empty(); ++step) {
    steps.run(bytes.next(), bytes);
  }
  oracle.tick();
  oracle.closeInstance();
  return 0;
}
