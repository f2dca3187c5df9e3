#pragma once

#include <atomic>
#include <cstdint>

namespace tessaron {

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
