/*
 * Pins down when a property stores a value, when it runs its sanitiser and when it tells its
 * observers. Most tests feed values through a helper that counts notifications, and the rest
 * record what observers see at the moment they run. The last part covers a property that owns its
 * object through a unique_ptr, where objects enter and leave a shared list of living ids, so the
 * order of destruction and notification shows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <boost/optional.hpp>

#include "tessaron/model/Property.h"

namespace {

using tessaron::Property;

// Counts only the notifications during this call, so it can be used repeatedly on one property,
// each time starting from the value the last call left.
template <class T>
int countChanges(Property<T>& property, const std::vector<T>& values) {
  int changes = 0;
  rx::Subscription subscription = property.changed().subscribe([&changes](bool) { ++changes; });
  for (const T& value : values) {
    property.set(value);
  }
  // The observer refers to a local variable, so it must be detached before the function returns;
  // the property lives on and is set again by later calls.
  subscription.unsubscribe();
  return changes;
}

TEST(Property, EmitsOnlyWhenTheProposedValueDiffersFromTheStoredOne) {
  Property<int> number(3);
  EXPECT_EQ(countChanges(number, {3}), 0);
  EXPECT_EQ(countChanges(number, {4}), 1);
  EXPECT_EQ(number.get(), 4);

  Property<std::string> name("a");
  EXPECT_EQ(countChanges(name, {std::string("a"), std::string("b"), std::string("b")}), 1);

  Property<boost::optional<int>> device(boost::none);
  EXPECT_EQ(countChanges(device, {boost::none, boost::optional<int>(2), boost::optional<int>(2)}), 1);
}

TEST(Property, ComparesTheUnsanitisedValueSoAClampedRepeatNotifiesOnce) {
  // 1.7 differs from the stored 1.0 and notifies, although clamping leaves 1.0 stored. Proposing
  // 1.0 afterwards equals the stored value and stays silent.
  Property<double> max(1.0, [](double v) { return std::clamp(v, 0.0, 1.0); });
  EXPECT_EQ(countChanges(max, {1.7}), 1);
  EXPECT_EQ(max.get(), 1.0);
  EXPECT_EQ(countChanges(max, {1.0}), 0);
}

TEST(Property, InitialValueIsStoredUnsanitised) {
  Property<int> clamped(500, [](int v) { return std::min(v, 127); });
  EXPECT_EQ(clamped.get(), 500);
}

TEST(Property, SanitiserSideEffectsOnAPartnerEmitFirst) {
  struct Range {
    // This sanitiser reads max, which is declared later and does not exist yet while min is
    // constructed. That works because the initial value is not sanitised. The captured this also
    // means a Range must stay where it was built.
    Property<int> min{0, [this](int v) {
                        if (v > max.get()) {
                          max.set(v);
                        }
                        return v;
                      }};
    Property<int> max{10};
  } range;
  std::vector<std::string> order;
  range.min.changed().subscribe([&order](bool) { order.push_back("min"); });
  range.max.changed().subscribe([&order](bool) { order.push_back("max"); });

  // 20 exceeds the max of 10, so the sanitiser sets max, which emits before min has finished its
  // own change.
  range.min.set(20);

  EXPECT_EQ(order, (std::vector<std::string>{"max", "min"}));
  EXPECT_EQ(range.max.get(), 20);
}

TEST(Property, LateObserverHearsOnlyLaterChanges) {
  Property<int> number(0);
  number.set(1);
  number.set(2);
  number.set(3);
  EXPECT_EQ(countChanges(number, {4}), 1);
}

TEST(Property, SharedHandlesCompareByIdentity) {
  auto device = std::make_shared<std::string>("out");
  Property<std::shared_ptr<std::string>> output(device);
  EXPECT_EQ(countChanges(output, {std::shared_ptr<std::string>(device)}), 0);
  EXPECT_EQ(countChanges(output, {std::make_shared<std::string>("out")}), 1);
}

// A mode stand-in that records whether it still exists when observers run.
struct Mode {
  explicit Mode(std::vector<int>& alive, int id) : alive(alive), id(id) { alive.push_back(id); }
  // Expects the id to be in the list still, so each living object needs an id of its own.
  virtual ~Mode() { alive.erase(std::find(alive.begin(), alive.end(), id)); }
  std::vector<int>& alive;
  int id;
};
struct DerivedMode : Mode {
  DerivedMode(std::vector<int>& alive, int id, bool& destroyed) : Mode(alive, id), destroyed(destroyed) {}
  ~DerivedMode() override { destroyed = true; }
  bool& destroyed;
};

TEST(OwningProperty, AlwaysNotifiesAfterTheOldObjectIsCompletelyGone) {
  // Declared before the property, so that it outlives the object whose destructor erases from it.
  std::vector<int> alive;
  bool derivedDestroyed = false;
  Property<std::unique_ptr<Mode>> mode(std::make_unique<DerivedMode>(alive, 1, derivedDestroyed));
  std::vector<std::vector<int>> aliveWhenNotified;
  mode.changed().subscribe([&](bool) { aliveWhenNotified.push_back(alive); });

  // The list grows from {1} to {1, 2} when the new object is made and shrinks to {2} when the old
  // one dies. Seeing {2} in the observer proves that the base destructor has already run as well.
  mode.set(std::make_unique<Mode>(alive, 2));  // equal settings would still notify: there is no change test

  EXPECT_TRUE(derivedDestroyed);
  EXPECT_EQ(aliveWhenNotified, (std::vector<std::vector<int>>{{2}}));
  EXPECT_EQ(mode.get()->id, 2);
}

}  // namespace
