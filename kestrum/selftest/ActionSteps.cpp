// Steps 46 to 56: actions of the main section, the actionInvoked event, mute and solo, GUIDs and registered
// actions.
#include <memory>

#include "kestrum/Reaper.h"
#include "kestrum/selftest/EventRecord.h"
#include "kestrum/selftest/TestRunner.h"

namespace kestrum {

namespace {

// An event-checking step on one track stream: the track is taken before subscribing, the change is made on the
// test track taken anew.
void checkTrackChange(const rx::Observable<bool>& testIsOver, const rx::Observable<Track>& stream,
                      void (*change)(const Track&), bool (*holds)(const Track&)) {
  const Track track = TestRunner::getFirstTrack();
  auto events = recordEvents(stream, testIsOver);
  // The checks follow directly, so the event has to arrive before this call returns; one delivered
  // later would count as missing.
  change(TestRunner::getFirstTrack());
  TestRunner::assertTrue(holds(track));
  // Exactly one event: this catches a change announced twice as well as one not announced.
  TestRunner::assertTrue(events->counter == 1, "Event count wrong");
  TestRunner::assertTrue(events->last == track, "Track event wrong");
}

}  // namespace

// Adds the steps in an order that matters, because they share the first track. "Query action"
// leaves it selected and unmuted, "Invoke action" mutes it, and the mute and solo steps then
// change it back and forth, so that each of them starts from the opposite state and has something
// to announce.
void TestRunner::addActionSteps() {
  addStep("Query action", [] {
    // Command 6 works on the selected tracks. With this track alone selected, the action's on
    // state is the track's mute state, which the next line requires to be off.
    getFirstTrack().selectExclusively();
    assertTrue(!getFirstTrack().isMuted());
    const Section main = Reaper::instance().mainSection();
    const Action toggleMute = main.actionByCommandId(6);
    const Action trigger = main.actionByCommandId(41075);
    // An index is a position in the action list, so it is asked for rather than written down.
    // Looking the action up again by that index closes the circle from command ID to index and
    // back.
    const int index = trigger.index();
    const Action byIndex = main.actionByIndex(index);
    assertTrue(toggleMute.isAvailable());
    assertTrue(trigger.isAvailable());
    assertTrue(toggleMute.character() == ActionCharacter::Toggle);
    assertTrue(trigger.character() == ActionCharacter::Trigger);
    assertTrue(!toggleMute.isOn());
    assertTrue(!trigger.isOn());
    assertTrue(toggleMute.parameterType() == ParameterType::Action);
    // The clone is dereferenced to compare the two actions by value, not their addresses.
    assertTrue(*toggleMute.clone() == toggleMute);
    assertTrue(toggleMute.commandId() == 6);
    // A built-in action has no name of its own here; its command ID as text stands in, 6 becoming
    // "6".
    assertTrue(toggleMute.commandName() == "6");
    assertTrue(toggleMute.name() == "Track: Toggle mute for selected tracks");
    assertTrue(toggleMute.index() >= 0);
    assertTrue(toggleMute.section() == main);
    assertTrue(byIndex == trigger, "== doesn't work");
  });

  addEventCheckingStep("Invoke action", [](const rx::Observable<bool>& testIsOver) {
    const Action action = Reaper::instance().mainSection().actionByCommandId(6);
    auto events = recordEvents(Reaper::instance().actionInvoked(), testIsOver);
    // A toggle, so the result depends on the state before: unmuted after the previous step, muted
    // now.
    action.invoke(boost::none);
    assertTrue(action.isOn());
    assertTrue(getFirstTrack().isMuted());
    // Invoking through the wrapper is expected to raise no actionInvoked event. The next step runs
    // a command through REAPER's own function and does expect one.
    assertTrue(events->counter == 0, "actionInvoked was actually raised!");
    assertTrue(!events->last, "actionInvoked was actually raised!");
  });

  addEventCheckingStep("Test actionInvoked event", [](const rx::Observable<bool>& testIsOver) {
    const Action action = Reaper::instance().mainSection().actionByCommandId(1582);
    auto events = recordEvents(Reaper::instance().actionInvoked(), testIsOver);
    // Calls REAPER directly instead of Action::invoke; the null project stands for the active one.
    Main_OnCommandEx(action.commandId(), 0, nullptr);
    assertTrue(events->counter == 1, "Event count wrong");
    assertTrue(events->last && *events->last == action, "Action event wrong");
  });

  // Needs the track muted, as "Invoke action" left it.
  addEventCheckingStep("Unmute track", [](const rx::Observable<bool>& testIsOver) {
    checkTrackChange(
        testIsOver, Reaper::instance().trackMuteChanged(), [](const Track& track) { track.unmute(); },
        [](const Track& track) { return !track.isMuted(); });
  });
  addEventCheckingStep("Mute track", [](const rx::Observable<bool>& testIsOver) {
    checkTrackChange(
        testIsOver, Reaper::instance().trackMuteChanged(), [](const Track& track) { track.mute(); },
        [](const Track& track) { return track.isMuted(); });
  });
  addEventCheckingStep("Solo track", [](const rx::Observable<bool>& testIsOver) {
    checkTrackChange(
        testIsOver, Reaper::instance().trackSoloChanged(), [](const Track& track) { track.solo(); },
        [](const Track& track) { return track.isSolo(); });
  });
  addEventCheckingStep("Unsolo track", [](const rx::Observable<bool>& testIsOver) {
    checkTrackChange(
        testIsOver, Reaper::instance().trackSoloChanged(), [](const Track& track) { track.unsolo(); },
        [](const Track& track) { return !track.isSolo(); });
  });

  // 36 characters are 32 hexadecimal digits and 4 hyphens; with braces around them it would be 38.
  addStep("Generate GUID",
          [] { assertTrue(Reaper::instance().generateGuid().toString().size() == 36); });

  addStep("Main section functions", [] {
    const Section main = Reaper::instance().mainSection();
    // The number of actions delivered by the stream must agree with the count the section reports.
    assertTrue(main.actions().blockingCount() == static_cast<std::size_t>(main.actionCount()));
  });

  addStep("Register and unregister action", [] {
    Reaper& reaper = Reaper::instance();
    // Without a function that reports an on state the action is expected to be a trigger. Its
    // operation is empty, so invoking it merely has to succeed.
    const RegisteredAction registered = reaper.registerAction("kestrumTest", "Kestrum test action", [] {});
    // Found by its command name, since the numeric ID is not known in advance; further down it is
    // just required to be positive.
    const Action action = reaper.actionByCommandName("kestrumTest");
    assertTrue(action.isAvailable());
    action.invoke(boost::none);
    assertTrue(action.character() == ActionCharacter::Trigger);
    assertTrue(action.commandId() > 0);
    assertTrue(action.commandName() == "kestrumTest");
    assertTrue(action.index() >= 0);
    assertTrue(!action.isOn());
    assertTrue(action.name() == "Kestrum test action");
    // The Action taken before unregistering has to notice that its command is gone.
    registered.unregister();
    assertTrue(!action.isAvailable(), "Action should not be available anymore after unregistering");
  });

  addStep("Register and unregister toggle action", [] {
    Reaper& reaper = Reaper::instance();
    // Shared with the registered functions, which REAPER may still hold after this step.
    auto flag = std::make_shared<bool>(false);
    // The second function reports the on state, which makes this a toggle. The flag starts false,
    // so one invocation turns it to true and isOn must follow.
    const RegisteredAction registered = reaper.registerAction(
        "kestrumTest2", "Kestrum test toggle action", [flag] { *flag = !*flag; }, [flag] { return *flag; });
    const Action action = reaper.actionByCommandName("kestrumTest2");
    assertTrue(action.isAvailable());
    assertTrue(!action.isOn());
    action.invoke(boost::none);
    assertTrue(action.isOn());
    assertTrue(action.character() == ActionCharacter::Toggle);
    assertTrue(action.commandId() > 0);
    assertTrue(action.commandName() == "kestrumTest2");
    assertTrue(action.index() >= 0);
    assertTrue(action.name() == "Kestrum test toggle action");
    registered.unregister();
    assertTrue(!action.isAvailable(), "Action should not be available anymore after unregistering");
  });
}

}  // namespace kestrum
