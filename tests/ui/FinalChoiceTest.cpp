// When a type box's choice is final: after a pick from the list (whichever order Windows tells it in, and also of the
// item shown, which Windows tells of no selection change), after keys on the closed box once it loses the focus (also
// of the item chosen last, once the box was set to another type), never for a cancelled list.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/win32/win32.h"
#include "tessaron/ui/FinalChoice.h"

namespace {

using Outcome = tessaron::FinalChoice::Outcome;

struct Step {
  int notification;
  int selection;
};

// Not a notification: the type changed elsewhere (learning, say) and the box was set to show it, which Windows tells
// nobody. It gives no outcome.
constexpr Step shownElsewhere{0, 0};

std::vector<Outcome> feed(const std::vector<Step>& steps) {
  tessaron::FinalChoice choice;
  std::vector<Outcome> outcomes;
  for (const Step& step : steps) {
    if (step.notification != shownElsewhere.notification) {
      outcomes.push_back(choice.onNotification(step.notification, step.selection));
    }
  }
  return outcomes;
}

TEST(FinalChoiceTest, OnlyAFinalChoiceApplies) {
  const Outcome none = Outcome::None;
  const Outcome apply = Outcome::Apply;
  const Outcome show = Outcome::ShowCurrent;
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<Outcome> outcomes;
  };
  const std::vector<Case> cases = {
      {"a pick",
       {{CBN_DROPDOWN, 0}, {CBN_SELCHANGE, 2}, {CBN_SELENDOK, 2}, {CBN_CLOSEUP, 2}, {CBN_KILLFOCUS, 2}},
       {none, none, none, apply, show}},
      {"a pick told with its selection change last",
       {{CBN_DROPDOWN, 0}, {CBN_SELENDOK, 2}, {CBN_CLOSEUP, 2}, {CBN_SELCHANGE, 2}, {CBN_KILLFOCUS, 2}},
       {none, none, apply, none, show}},
      {"the shown item picked again", {{CBN_DROPDOWN, 2}, {CBN_SELENDOK, 2}, {CBN_CLOSEUP, 2}}, {none, none, apply}},
      {"keys on the closed box", {{CBN_SELCHANGE, 1}, {CBN_SELCHANGE, 2}, {CBN_KILLFOCUS, 2}}, {none, none, apply}},
      // As Win32 tells them: each key confirms its item, and the box losing the focus cancels first.
      {"keys on the closed box told as Win32 does",
       {{CBN_SELENDOK, 1}, {CBN_SELCHANGE, 1}, {CBN_SELENDOK, 2}, {CBN_SELCHANGE, 2}, {CBN_SELENDCANCEL, 2},
        {CBN_KILLFOCUS, 2}},
       {none, none, none, none, none, apply}},
      {"a pick, then the focus leaving as Win32 tells it",
       {{CBN_DROPDOWN, 0}, {CBN_SELENDOK, 2}, {CBN_CLOSEUP, 2}, {CBN_SELCHANGE, 2}, {CBN_SELENDCANCEL, 2},
        {CBN_KILLFOCUS, 2}},
       {none, none, apply, none, none, show}},
      // The same item chosen again after the box was set to another type: a choice like any other.
      {"a pick told with its selection change first, then keys choosing it again",
       {{CBN_DROPDOWN, 0}, {CBN_SELCHANGE, 2}, {CBN_SELENDOK, 2}, {CBN_CLOSEUP, 2}, shownElsewhere, {CBN_SELCHANGE, 2},
        {CBN_SELENDCANCEL, 2}, {CBN_KILLFOCUS, 2}},
       {none, none, none, apply, none, none, apply}},
      {"a pick told with its selection change last, then keys choosing it again",
       {{CBN_DROPDOWN, 0}, {CBN_SELENDOK, 2}, {CBN_CLOSEUP, 2}, {CBN_SELCHANGE, 2}, shownElsewhere, {CBN_SELCHANGE, 2},
        {CBN_SELENDCANCEL, 2}, {CBN_KILLFOCUS, 2}},
       {none, none, apply, none, none, none, apply}},
      {"keys on the closed box, then keys choosing the same item again",
       {{CBN_SELCHANGE, 2}, {CBN_KILLFOCUS, 2}, shownElsewhere, {CBN_SELCHANGE, 2}, {CBN_KILLFOCUS, 2}},
       {none, apply, none, apply}},
      // Picking the shown item again changes no selection, so Windows tells of no selection change, early or late:
      // the keys' choice of that item, once the box was set to another type, is a choice like any other.
      {"the shown item picked again, then keys choosing it again",
       {{CBN_DROPDOWN, 2}, {CBN_SELENDOK, 2}, {CBN_CLOSEUP, 2}, shownElsewhere, {CBN_SELCHANGE, 2},
        {CBN_SELENDCANCEL, 2}, {CBN_KILLFOCUS, 2}},
       {none, none, apply, none, none, apply}},
      {"the shown item picked again, then keys choosing it again told as Win32 does",
       {{CBN_DROPDOWN, 2}, {CBN_SELENDOK, 2}, {CBN_CLOSEUP, 2}, shownElsewhere, {CBN_SELENDOK, 2}, {CBN_SELCHANGE, 2},
        {CBN_SELENDCANCEL, 2}, {CBN_KILLFOCUS, 2}},
       {none, none, apply, none, none, none, apply}},
      {"the shown item picked again, then picked from the list once the box showed another",
       {{CBN_DROPDOWN, 2}, {CBN_SELENDOK, 2}, {CBN_CLOSEUP, 2}, shownElsewhere, {CBN_DROPDOWN, 3}, {CBN_SELENDOK, 2},
        {CBN_CLOSEUP, 2}, {CBN_SELCHANGE, 2}, {CBN_KILLFOCUS, 2}},
       {none, none, apply, none, none, apply, none, show}},
      // Keys in the open list move the selection away and the pick moves it back: that change is told, late.
      {"keys browsing the open list, then a pick of the item it opened on",
       {{CBN_DROPDOWN, 2}, {CBN_SELCHANGE, 1}, {CBN_SELENDOK, 2}, {CBN_CLOSEUP, 2}, {CBN_SELCHANGE, 2},
        {CBN_KILLFOCUS, 2}},
       {none, none, none, apply, none, show}},
      {"a cancelled list",
       {{CBN_DROPDOWN, 0}, {CBN_SELCHANGE, 1}, {CBN_SELENDCANCEL, 0}, {CBN_CLOSEUP, 0}},
       {none, none, none, show}},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(feed(each.steps), each.outcomes) << each.name;
  }
}

}  // namespace
