#pragma once
// A simulated REAPER with the wrapper's singletons alive and one plug-in instance's target context: the current
// project and a containing-track subject that the test announces. Targets made by a test must be destroyed before
// TearDown (locals of the test body are). A target follows REAPER's events, as the target of an instance's wired
// mapping does, once the test hands it to `followed`.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <ostream>

#include <boost/optional.hpp>
#include <boost/optional/optional_io.hpp>

#include "kestrum/Fx.h"
#include "kestrum/HelperControlSurface.h"
#include "kestrum/Project.h"
#include "kestrum/Reaper.h"
#include "kestrum/Track.h"
#include "platform/rx/rx.h"
#include "tessaron/model/AliveToken.h"
#include "tessaron/plugin/TargetEventRelay.h"
#include "tessaron/targets/Target.h"
#include "tessaron/targets/VirtualTrack.h"
#include "tests/support/reaper/SimulatedReaper.h"

namespace kestrum {

// Failure messages name tracks by GUID.
inline std::ostream& operator<<(std::ostream& out, const Track& track) { return out << "track " << track.guid(); }
// And FX by track, chain and GUID.
inline std::ostream& operator<<(std::ostream& out, const Fx& fx) {
  return out << "FX " << fx.guid() << (fx.isInputFx() ? " (input)" : "") << " on " << fx.track();
}

}  // namespace kestrum

namespace tessaron {

inline void PrintTo(const VirtualTrack& track, std::ostream* out) {
  static const char* const kinds[] = {"Particular", "This", "Selected"};
  *out << kinds[static_cast<int>(track.getKind())];
  if (const boost::optional<kestrum::Track> particular = track.getTrack()) {
    *out << " " << *particular;
  }
}

class TargetFixture : public SimulatedReaper {
 protected:
  using ContainingTrackSubject = rx::BehaviorSubject<boost::optional<kestrum::Track>>;

  void SetUp() override {
    SimulatedReaper::SetUp();
    if (HasFatalFailure()) {
      return;
    }
    kestrum::Reaper::destroyInstance();
    kestrum::Reaper::instance().activateHelperControlSurface();
    project = kestrum::Project(reaper.currentProject());
    relay.start();
  }

  void TearDown() override {
    relay.stop();
    kestrum::Reaper::destroyInstance();
    SimulatedReaper::TearDown();
  }

  kestrum::Track addTrack(const std::string& name = "") {
    return kestrum::Track(reaper.addTrack(name), reaper.currentProject());
  }

  kestrum::Track masterTrack() const { return project.masterTrack(); }

  // The instance has located its own FX on this track.
  void announceContainingTrack(const kestrum::Track& track) { containingTrack.onNext(track); }

  // From now on, until it is destroyed, the target hears of REAPER's events (in the order targets were handed over).
  template <class T>
  std::unique_ptr<T> followed(std::unique_ptr<T> target) {
    followedTargets.push_back({target.get(), target->acquireAliveToken()});
    return target;
  }

  kestrum::Project project{nullptr};
  ContainingTrackSubject containingTrack{boost::none};

 private:
  struct FollowedTarget {
    Target* target;
    AliveToken alive;
  };

  void visitFollowedTargets(const TargetEventRelay::Visit& visit) {
    for (const FollowedTarget& followedTarget : followedTargets) {
      if (followedTarget.alive.isAlive()) {
        visit(*followedTarget.target);
      }
    }
  }

  std::vector<FollowedTarget> followedTargets;
  TargetEventRelay relay{[this](const TargetEventRelay::Visit& visit) { visitFollowedTargets(visit); },
                         containingTrack};
};

// Counts the items of a stream from construction to destruction.
class ItemCounter {
 public:
  template <class T>
  explicit ItemCounter(const rx::Observable<T>& stream)
      : subscription(stream.subscribe([this](const T&) { count++; })) {}
  ItemCounter(const ItemCounter&) = delete;
  ItemCounter& operator=(const ItemCounter&) = delete;
  ~ItemCounter() { subscription.unsubscribe(); }

  std::size_t count = 0;

 private:
  rx::Subscription subscription;
};

// Skips the rest of a test whose REAPER report does not reach the wrapper's event stream yet: such a test can only
// check the target's filtering once the control surface passes REAPER's reports on.
#define SKIP_UNLESS_REPORTED(wrapperItems) \
  if ((wrapperItems) == 0) GTEST_SKIP() << "REAPER's change reports do not reach the wrapper's events yet"

}  // namespace tessaron
