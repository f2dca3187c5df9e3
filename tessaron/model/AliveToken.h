#pragma once

#include <atomic>
#include <cstdint>

namespace tessaron {

// Calls that can close or replace what their caller is in
// --------------------------------------------------------
// A call out of our code can run REAPER's own code, and REAPER closes a plug-in instance (effClose) inside the call
// that removes it. So any of these calls may destroy the instance, its mappings, their targets and its windows
// before it returns:
//   - running an action (an action target, the editor's buttons): the action may delete the own track or FX, undo
//     the FX's insertion, close the project tab or load another project into it;
//   - setting track, FX or project state in REAPER (a target's set, a chunk, undo or redo) and switching projects;
//   - emitting to a subject whose observers are other code, and calling back into the dialog manager.
// A mapping or a target can also be replaced by a reaction to such a call (a state load, the editor, learning).
//
// How a caller checks:
//   - Before the call it takes a holder share of the alive token of what it is in (the instance's, the mapping's, a
//     component's own); after the call it tests the share and, when the owner is gone, returns at once, touching
//     none of its members and leaving the rest of its work undone (the control queue drops the values it had not
//     applied yet: they belong to an instance that no longer exists).
//   - Nothing is destroyed while one of its own methods is on the stack: whoever may go inside a call is kept by a
//     shared handle the caller holds across the call (a queued mapping's handle keeps the mapping, and so its
//     target, until the value's apply has returned); a replaced object is retired after the call returns, on the
//     main thread.
//   - Process-wide teardown that the close of the last instance starts (the host wrapper's singletons, its control
//     surface and hooks) is deferred while one of REAPER's callbacks into the wrapper is on the stack, and runs when
//     the outermost one returns: the end of the main-loop tick (kestrum/ReaperCallbackScope.h).

// Lets deferred work check whether its owner (an instance, a mapping, a target, a dialog) still exists. The owner
// holds the original; every copy is a holder share captured by a handler or a task. One shared counter: the
// holders in its low 31 bits, "owner gone" in its top bit. The counter is freed by whoever goes last: the owner
// when no holder remains, else the last holder after the owner has gone. Updates are atomic, because deferred work
// takes a share on one thread and drops it on another.
class AliveToken {
 public:
  // The owner's token, with no holders. Owner's thread.
  AliveToken();
  // A holder share of the same counter (also what copying the owner's token gives). Any thread.
  AliveToken(const AliveToken& other);
  // Takes over the other's role (owner or holder); the other is left empty. Any thread.
  AliveToken(AliveToken&& other) noexcept;
  AliveToken& operator=(const AliveToken&) = delete;
  AliveToken& operator=(AliveToken&&) = delete;
  // The owner marks itself gone (or frees the counter when no holder remains); a holder gives its share back.
  ~AliveToken();

  // A new holder share. Any thread.
  AliveToken acquire() const { return AliveToken(*this); }

  // False once the owner has been destroyed (and for an empty, moved-from token). Handlers test this first. Any
  // thread.
  bool isAlive() const;

  // The number of holder shares now out. Any thread.
  std::uint32_t holderCount() const;

 private:
  static constexpr std::uint32_t ownerGone = 0x80000000u;
  static constexpr std::uint32_t holderMask = 0x7fffffffu;

  std::atomic<std::uint32_t>* counter_;
  bool isOwner_;
};

}  // namespace tessaron
