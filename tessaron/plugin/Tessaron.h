#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include <boost/optional.hpp>

#include <picojson.h>

#include "kestrum/Fx.h"
#include "kestrum/MidiInputDevice.h"
#include "kestrum/MidiOutputDevice.h"
#include "kestrum/Project.h"
#include "kestrum/Track.h"
#include "platform/iplug/ITimeInfo.h"
#include "platform/rx/rx.h"
#include "tessaron/model/AliveToken.h"
#include "tessaron/model/FeedbackMessageFromSource.h"
#include "tessaron/model/Mapping.h"
#include "tessaron/model/MappingList.h"
#include "tessaron/model/Owner.h"
#include "tessaron/model/Property.h"
#include "tessaron/plugin/PluginState.h"
#include "zorvantic/InstanceRegistry.h"
#include "zorvantic/ReaperVstPlug.h"

namespace tessaron {

// One plug-in instance, as the host creates it through the VST entry point: it checks its host, and inside REAPER
// registers itself, finds the track that holds its own FX, keeps its settings and its mapping list, and is the owner
// the mappings and targets report to. The first registered instance of the process creates the host wrapper's
// singletons and the last one destroys them.
//
// Threads: construction and destruction on the host's creating thread (REAPER's main thread); the accessors and the
// owner operations on REAPER's main thread unless a comment says otherwise; the audio block on the host's audio
// thread.
class Tessaron : public zorvantic::ReaperVstPlug, public Owner {
 public:
  // The minimum REAPER version the start-up message names.
  static constexpr const char* minimumReaperVersion = "5.40";

  explicit Tessaron(audioMasterCallback hostCallback);
  ~Tessaron() override;

  // The registry of all instances of this module (process-wide). Any thread; changes only inside the entry point's
  // mutex and in destructors.
  static zorvantic::InstanceRegistry& registry();

  // --- Settings (the editor binds its controls to them) ---
  Property<bool> letMatchedEventsThrough{false};
  Property<bool> letUnmatchedEventsThrough{true};
  Property<bool> alwaysAutoDetectMode{true};
  Property<bool> sendFeedbackOnlyIfArmed{true};
  // Empty: control MIDI comes from the FX input.
  Property<boost::optional<kestrum::MidiInputDevice>> controlDevice;
  // Empty: no feedback.
  Property<std::shared_ptr<kestrum::MidiOutputDevice>> feedbackDevice;

  // --- Mapping list ---
  MappingList& mappingList() { return mappings_; }
  std::vector<std::shared_ptr<Mapping>> mappings() const { return mappings_.getMappings(); }
  int mappingCount() const { return static_cast<int>(mappings_.size()); }
  rx::Observable<bool> mappingsChanged() const { return mappings_.mappingsChanged(); }
  bool containsMapping(const std::shared_ptr<Mapping>& mapping) const;

  // --- Own FX and track ---
  kestrum::Project containingProject() const { return kestrum::Project(reaperProject()); }
  // Empty until the own FX is located.
  const rx::BehaviorSubject<boost::optional<kestrum::Track>>& containingTrack() const { return containingTrack_; }
  // Emits true once the containing track is known; later subscribers get it at once. Any thread.
  rx::Observable<bool> containingTrackFound() const { return containingTrackFound_.observable(); }
  // The own FX where REAPER has it now; none while it is not located.
  boost::optional<kestrum::Fx> ownFx() const;
  // True when the own FX is not found.
  bool ownFxIsEnabled() const;
  bool containingTrackIsArmed() const;
  bool controlInputIsFxInput() const { return !controlDevice.get(); }
  bool isInputFx() const { return isInputFx_.load(); }
  // Emits true once, when destruction starts. Any thread.
  rx::Observable<bool> destroyed() const { return destroyed_.observable(); }
  // Changes of the settings that belong to the project (all but sendFeedbackOnlyIfArmed). Any thread.
  rx::Observable<bool> settingsChanged() const;
  // The host time as read at the end of the last audio block. Audio thread.
  const ITimeInfo& hostTimeInfo() const { return hostTimeInfo_; }
  // Source learning batches its MIDI on a worker of this scheduler; one due item runs per audio block. Any thread.
  rx::Scheduler ownRunLoopScheduler() const { return ownRunLoop_.scheduler(); }

  // Runs the task in a later main-loop tick while this instance still exists; unsubscribing the result before then
  // cancels it. Any thread (inside REAPER only).
  rx::Subscription executeLaterInMainThread(std::function<void()> task);
  // Looks for the own FX's track; attempts 0 to 3, each in a later tick. Any thread (inside REAPER only).
  void scheduleContainingTrackLookup(int attempt);
  // Flags REAPER's current project as changed, unless a state is loading; the change supersedes a saved state that
  // could not be read. Main thread.
  void markProjectDirtyUnlessLoading();

  // --- State and clipboard ---
  // The state as JSON text: compact for the project, pretty for the clipboard. Thread of the caller; takes mutex().
  std::string stateAsText(bool pretty);
  // Applies a whole state, all or nothing, under mutex(); a failure is reported on REAPER's console and changes
  // nothing. isLoadingState holds until the containing track is known. Returns whether it applied. Thread of the
  // caller (inside REAPER only).
  bool loadState(const picojson::value& state);
  // The editor's header buttons; the clipboard is opened for REAPER's main window. A successful import marks the
  // project dirty. Main thread.
  void exportToClipboard();
  void importFromClipboard();

  // --- Owner ---
  void sendFeedback(const Source& source, const kestrum::MidiMessage& message) override;
  void sendFeedback(const Source& source, const kestrum::MidiMessage& first,
                    const kestrum::MidiMessage& second) override;
  bool isLoadingState() const override { return isLoadingState_.load(); }
  bool isAlwaysAutoDetectMode() const override { return alwaysAutoDetectMode.get(); }
  bool isFeedbackAllowed() const override;
  rx::Observable<bool> ownFxEnabledChanged() const override;
  rx::Observable<bool> sendFeedbackOnlyIfArmedChanged() const override { return sendFeedbackOnlyIfArmed.changed(); }
  rx::Observable<bool> feedbackDeviceChanged() const override { return feedbackDevice.changed(); }
  void setProjectDirty() override { markProjectDirtyUnlessLoading(); }
  TargetContext createTargetContext() const override;
  void hookUpMapping(const std::shared_ptr<Mapping>& mapping) override;
  void removeFromGlobalSourceMappings(const std::shared_ptr<Mapping>& mapping) override;

  // Feedback wanted by the sources, as handed to sendFeedback. Any thread.
  rx::Observable<FeedbackMessageFromSource> feedbackMessages() const { return feedbackMessages_.observable(); }
  // The mappings whose source reads a REAPER MIDI input device itself, ordered by pointer. Any thread.
  std::set<std::shared_ptr<Mapping>> globalSourceMappings() const;

 protected:
  void processDoubleReplacing(double** inputs, double** outputs, int frameCount) override;
  bool serializeState(ByteChunk& chunk) override;
  int unserializeState(const ByteChunk& chunk, int startPos) override;

 private:
  void setUpProcessWide();
  void tearDownProcessWide();
  void observeContainingTrack();
  void lookUpContainingTrack(int attempt);
  void clearLoadingFlagWhenTrackFound();
  void markProjectDirtyOnSettingsChanges();
  void addToGlobalSourceMappings(const std::shared_ptr<Mapping>& mapping);
  void emitFeedbackMessage(const FeedbackMessageFromSource& message);
  StateAccess stateAccess();

  // Declaration order is destruction order in reverse: the subjects outlive everything that emits on them.
  rx::Subject<bool> destroyed_;
  MappingList mappings_{*this};
  rx::BehaviorSubject<boost::optional<kestrum::Track>> containingTrack_{boost::none};
  rx::SubscriptionBag instanceSubscriptions_;
  rx::ReplaySubject<bool> containingTrackFound_;
  rx::RunLoop ownRunLoop_;
  rx::Subject<FeedbackMessageFromSource> feedbackMessages_;
  AliveToken aliveToken_;
  std::atomic<bool> isInputFx_{true};
  std::atomic<bool> isLoadingState_{true};
  ITimeInfo hostTimeInfo_;
  mutable std::mutex globalSourceMappingsMutex_;
  std::set<std::shared_ptr<Mapping>> globalSourceMappings_;
  // A saved state that could not be loaded: written back unchanged on every save until the state changes, so a
  // project saved meanwhile loses nothing. Guarded by mutex().
  boost::optional<std::vector<std::uint8_t>> unreadState_;
};

}  // namespace tessaron
