#pragma once

namespace tessaron {

// What a property (or an object's settings) tells its owner on every change, beside the change stream: a member
// function of the owner, called with no subscription. A mapping reacts to its own settings and to those of its source
// and mode this way: a subscription for each would cost heap blocks for every mapping of a large list.
class OwnerReaction {
 public:
  OwnerReaction() = default;
  template <class O, void (O::*reaction)()>
  static OwnerReaction of(O& owner) {
    return OwnerReaction(&owner, [](void* o) { (static_cast<O*>(o)->*reaction)(); });
  }
  void operator()() const {
    if (call_ != nullptr) {
      call_(owner_);
    }
  }

 private:
  OwnerReaction(void* owner, void (*call)(void*)) : owner_(owner), call_(call) {}
  void* owner_ = nullptr;
  void (*call_)(void*) = nullptr;
};

}  // namespace tessaron
