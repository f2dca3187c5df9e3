// REAPER also reports changes of a track it has just deleted (the FX chains it lost go with it): the surface does
// not examine such a track, whose GUID and state are gone, and emits nothing for it.
#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "kestrum/HelperControlSurface.h"
#include "kestrum/Reaper.h"
#include "tests/kestrum/EventLog.h"
#include "tests/kestrum/WrapperSingletons.h"

namespace kestrum {
namespace {

using ::testing::IsEmpty;

// Builds two tracks and gives only the second one FX, an input FX and a send, so that its removal
// touches many of the kinds of state the recorded streams report.
class DeletedTrackNotificationTest : public WrapperSingletons {
 protected:
  void SetUp() override {
    WrapperSingletons::SetUp();
    kept = reaper.addTrack("kept");
    deleted = reaper.addTrack("deleted");
    reaper.addFx(deleted, "ReaSynth (Cockos)");
    reaper.addFx(deleted, "phaser", true);
    reaper.addSend(deleted, kept);
    // The cycle runs before anything is subscribed, so events emitted while the tracks, FX and
    // send are made do not enter the log. Subscribing earlier would mix them into the sequences
    // the tests compare.
    reaper.runMainLoopCycle();
    // A braced list in a range-for needs one common element type, and these streams share theirs.
    // The send and FX streams are recorded one by one below, where each call deduces its own item
    // type.
    for (const auto& stream :
         {std::make_pair(wrapper().trackNameChanged(), "name"), std::make_pair(wrapper().trackVolumeChanged(), "volume"),
          std::make_pair(wrapper().trackPanChanged(), "pan"), std::make_pair(wrapper().trackMuteChanged(), "mute"),
          std::make_pair(wrapper().trackSoloChanged(), "solo"), std::make_pair(wrapper().trackArmChanged(), "arm"),
          std::make_pair(wrapper().trackSelectedChanged(), "selected"),
          std::make_pair(wrapper().trackInputMonitoringChanged(), "monitoring")}) {
      log.record(stream.first, stream.second);
    }
    log.record(wrapper().trackSendVolumeChanged(), "sendVolume");
    log.record(wrapper().trackSendPanChanged(), "sendPan");
    log.record(wrapper().fxAdded(), "fxAdded");
    log.record(wrapper().fxRemoved(), "fxRemoved");
    log.record(wrapper().fxReordered(), "fxReordered");
    log.record(wrapper().fxEnabledChanged(), "fxEnabled");
    log.record(wrapper().fxOpened(), "fxOpened");
    log.record(wrapper().fxClosed(), "fxClosed");
    log.record(wrapper().fxFocused(), "fxFocused");
    log.record(wrapper().fxParameterValueChanged(), "fxParameter");
  }

  EventLog log;
  MediaTrack* kept = nullptr;
  MediaTrack* deleted = nullptr;
};

TEST_F(DeletedTrackNotificationTest, DeletingATrackWithFxReportsItsRemovalOnly) {
  // Recorded in this test alone, and before the deletion so that the event is caught.
  log.record(wrapper().trackRemoved(), "trackRemoved");

  // REAPER names the deleted track in the FX-chain notices of its lost chains, then announces the track list.
  DeleteTrack(deleted);

  // EventLog writes "gone" for a track that is no longer available. A single FX, send or value
  // event would add another entry, such as "fxRemoved gone", and the comparison would fail.
  EXPECT_EQ(log.take(), std::vector<std::string>{"trackRemoved gone"});
  EXPECT_THAT(reaper.misuses(), IsEmpty());
}

TEST_F(DeletedTrackNotificationTest, NoNotificationNamingADeletedTrackIsExamined) {
  reaper.removeTrack(deleted);
  // Drops what the removal itself emitted, so that the first check in the loop sees only its own
  // notification.
  log.take();
  reaper.clearCallLog();
  int zero = 0;
  // FX index in the upper 16 bits, parameter index in the lower 16: FX 0 and parameter 1 give 1.
  int parameter = (0 << 16) | 1;
  double value = 0.5;
  // The text names the notification in a failure message. The lambdas capture the locals above by
  // reference and pass on their addresses, so those must outlive the loop. Where a pointer is made
  // from 1, it is a flag and not an address to read.
  const std::vector<std::pair<const char*, std::function<void()>>> notifications = {
      {"FX chain", [&] { reaper.sendExtended(CSURF_EXT_SETFXCHANGE, deleted, nullptr, nullptr); }},
      {"input FX chain",
       [&] { reaper.sendExtended(CSURF_EXT_SETFXCHANGE, deleted, reinterpret_cast<void*>(1), nullptr); }},
      {"FX enabled", [&] { reaper.sendExtended(CSURF_EXT_SETFXENABLED, deleted, &zero, nullptr); }},
      {"FX parameter", [&] { reaper.sendExtended(CSURF_EXT_SETFXPARAM, deleted, &parameter, &value); }},
      {"input FX parameter", [&] { reaper.sendExtended(CSURF_EXT_SETFXPARAM_RECFX, deleted, &parameter, &value); }},
      {"FX window", [&] { reaper.sendExtended(CSURF_EXT_SETFXOPEN, deleted, &zero, reinterpret_cast<void*>(1)); }},
      {"FX focus", [&] { reaper.sendExtended(CSURF_EXT_SETFOCUSEDFX, deleted, nullptr, &zero); }},
      {"input monitoring", [&] { reaper.sendExtended(CSURF_EXT_SETINPUTMONITOR, deleted, &zero, nullptr); }},
      {"send volume", [&] { reaper.sendExtended(CSURF_EXT_SETSENDVOLUME, deleted, &zero, &value); }},
      {"send pan", [&] { reaper.sendExtended(CSURF_EXT_SETSENDPAN, deleted, &zero, &value); }},
      {"volume", [&] { surface().SetSurfaceVolume(deleted, 0.5); }},
      {"pan", [&] { surface().SetSurfacePan(deleted, 0.5); }},
      {"mute", [&] { surface().SetSurfaceMute(deleted, true); }},
      {"selected", [&] { surface().SetSurfaceSelected(deleted, true); }},
      {"solo", [&] { surface().SetSurfaceSolo(deleted, true); }},
      {"arm", [&] { surface().SetSurfaceRecArm(deleted, true); }},
      {"title", [&] { surface().SetTrackTitle(deleted, "deleted"); }},
  };
  for (const auto& notification : notifications) {
    notification.second();
    // take() empties the log on each pass, so one notification that emits something does not fail
    // those after it.
    EXPECT_THAT(log.take(), IsEmpty()) << notification.first;
  }
  // Nothing was asked of REAPER about the deleted track beyond whether it exists.
  for (const sim::Misuse& misuse : reaper.misuses()) ADD_FAILURE() << misuse.function << ": " << misuse.problem;
}

}  // namespace
}  // namespace kestrum
