#pragma once
// The fuzz target's ears on the system: every event of the control surface (each one's thread checked), its touches
// as things, the touched parameters, the track set it announces, its drop of reports, and the instance's feedback.
// Subscribed while the instance is open; unsubscribed before it closes.
//
// Main thread (subscribing; the events' thread is what the watch checks).

#include <string>
#include <thread>

#include "fuzz/replay/Things.h"
#include "kestrum/HelperControlSurface.h"
#include "kestrum/Parameter.h"
#include "platform/rx/rx.h"
#include "tessaron/model/FeedbackMessageFromSource.h"
#include "tessaron/plugin/Tessaron.h"

namespace tessaron::fuzz::replay {

// What the watch hears, for the checks.
class Listener {
 public:
  virtual ~Listener() = default;
  // Any event of the surface, on the thread it came on.
  virtual void eventOnThread(std::thread::id thread) = 0;
  virtual void touched(const Thing& thing) = 0;
  virtual void touchedParameter(const kestrum::Parameter& parameter) = 0;
  // The tracks by their GUIDs: a removed track is named by its GUID alone.
  virtual void trackAdded(const std::string& guid) = 0;
  virtual void trackRemoved(const std::string& guid) = 0;
  virtual void reportsDropped() = 0;
  virtual void feedbackSent(const FeedbackMessageFromSource& message) = 0;
};

class SurfaceWatch {
 public:
  explicit SurfaceWatch(Listener& listener) : listener_(listener) {}

  void subscribe(const kestrum::HelperControlSurface& surface, const Tessaron& instance);
  void unsubscribe() { subscriptions_.unsubscribeAll(); }

 private:
  void watchThreads(const kestrum::HelperControlSurface& surface);
  void watchTouches(const kestrum::HelperControlSurface& surface);
  template <class T>
  void watchThread(const rx::Observable<T>& events);

  Listener& listener_;
  rx::SubscriptionBag subscriptions_;
};

}  // namespace tessaron::fuzz::replay
