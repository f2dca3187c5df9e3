#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include <boost/optional.hpp>

#include <picojson.h>

#include "kestrum/Fx.h"
#include "kestrum/MidiInputDevice.h"
#include "kestrum/MidiOutputDevice.h"
#include "kestrum/Parameter.h"
#include "kestrum/Project.h"
#include "kestrum/SharedSetUp.h"
#include "kestrum/Track.h"
#include "platform/iplug/ITimeInfo.h"
#include "platform/rx/rx.h"
#include "tessaron/model/AliveToken.h"
#include "tessaron/model/FeedbackMessageFromSource.h"
#include "tessaron/model/Mapping.h"
#include "tessaron/model/MappingList.h"
#include "tessaron/model/Owner.h"
#include "tessaron/model/Property.h"
#include "tessaron/plugin/ControlInput.h"
#include "tessaron/plugin/FeedbackAllowedMemo.h"
#include "tessaron/plugin/FeedbackOutput.h"
#include "tessaron/plugin/Learning.h"
#include "tessaron/plugin/StateStore.h"
#include "tessaron/plugin/TargetEventRelay.h"
#include "tessaron/ui/TessaronUI.h"
#include "zorvantic/InstanceRegistry.h"
#include "zorvantic/ReaperVstPlug.h"

namespace tessaron {

// One plug-in instance, as the host creates it through the VST entry point: it checks its host, and inside REAPER
// registers itself, finds the track that holds its own FX, keeps its settings and its mapping list, and is the owner
// the mappings and targets report to. The first registered instance of the process creates the host wrapper's
// singletons and the last one destroys them. Its roles are components of their own, which it composes and whose
// operations it offers under the names the editor and the host know: the control input (ControlInput), the
// feedback output (FeedbackOutput), learning (Learning), and the relay of REAPER's events to the targets of its
// wired mappings (TargetEventRelay).
//
// Threads: construction and destruction on the host's creating thread (REAPER's main thread); the accessors and the
// owner operations on REAPER's main thread unless a comment says otherwise; the audio block on the host's audio
// thread. The user's operations below that belong to the main thread check it in Debug builds
// (kestrum/MainThread.h); the host's state calls record their thread there.
class Tessaron : public zorvantic::ReaperVstPlug, public Owner {
 public:
  // The minimum REAPER version the start-up message names.
  static constexpr const char* minimumReaperVersion = "5.40";

  explicit Tessaron(audioMasterCallback hostCallback);
  ~Tessaron() override;

  // The registry of all instances of this module (process-wide). Any thread; changes only inside the entry point's
  // mutex and in destructors.
  static zorvantic::InstanceRegistry& registry();
  // The monotonic clock that instances created from now on use for their own run loop (source learning's batches
  // wait on it; the audio block reads it): tests make time pass by hand. An empty function restores the steady
  // clock. Main thread, while no instance exists.
  static void useOwnRunLoopClockForNewInstances(std::function<rx::TimePoint()> now);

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
  // Emits when the own FX moved between the track's input chain and its normal chain. Any thread.
  rx::Observable<bool> isInputFxChanged() const { return isInputFxChanged_.observable(); }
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

  // --- State and clipboard (the state store's) ---
  // The state as JSON text, written now: compact for the project, pretty for the clipboard. Takes mutex(). Main
  // thread.
  std::string stateAsText(bool pretty);
  // Applies a whole state, all or nothing, under mutex(); a failure is reported on REAPER's console and changes
  // nothing. isLoadingState holds until the containing track is known. Returns whether it applied. Main thread;
  // inside REAPER only.
  bool loadState(const picojson::value& state);
  // The component that saves, loads, exports and imports the state and frees the mappings a state replaced.
  StateStore& stateStore() { return store_; }
  // The editor's header buttons; the clipboard is opened for REAPER's main window. A successful import marks the
  // project dirty. Main thread.
  void exportToClipboard();
  void importFromClipboard();

  // --- Editor ---
  // The plug-in window object; it lives as long as the instance. Main thread.
  TessaronUI& ui() { return *ui_; }
  // This instance's host check gave Ok: it runs inside REAPER with all of REAPER's functions. Any thread.
  bool worksInReaper() const { return ownStartupStatus_ == zorvantic::StartupStatus::Ok; }
  // What the editor shows in place of its contents where the instance cannot work. Main thread.
  std::string editorNotice() const;
  // The framework's editor window while the editor is open, else null. Main thread.
  HWND editorWindow();
  // Asks the framework to resize the editor window; it then calls onWindowResize. Main thread.
  void resizeEditor(int width, int height);

  // --- Owner ---
  void sendFeedback(const Source& source, const kestrum::MidiMessage& message) override;
  void sendFeedback(const Source& source, const kestrum::MidiMessage& first,
                    const kestrum::MidiMessage& second) override;
  bool isLoadingState() const override { return store_.isLoadingState(); }
  bool isAlwaysAutoDetectMode() const override { return alwaysAutoDetectMode.get(); }
  bool isFeedbackAllowed() const override;
  void setProjectDirty() override { markProjectDirtyUnlessLoading(); }
  TargetContext createTargetContext() const override;
  void hookUpMapping(const std::shared_ptr<Mapping>& mapping) override;
  void removeFromGlobalSourceMappings(const std::shared_ptr<Mapping>& mapping) override;
  void controlSettingsChanged(const Mapping& mapping, bool sourceWasReplaced) override;
  void mappingContentChanged(const Mapping& mapping) override;

  // Feedback wanted by the sources, as handed to sendFeedback. Any thread.
  rx::Observable<FeedbackMessageFromSource> feedbackMessages() const { return feedbackOutput_.messages(); }
  // The mappings whose source reads a REAPER MIDI input device itself, ordered by pointer. Any thread.
  std::set<std::shared_ptr<Mapping>> globalSourceMappings() const { return controlInput_.globalSourceMappings(); }

  // --- Control input ---
  // One short message of the FX input, with the transport-start check of the current MIDI call: to source learning
  // while a source is learned, otherwise to the mappings (plain, then (N)RPN, then 14-bit CC). Allocates nothing,
  // never waits. Thread of the host's MIDI call.
  void processMidiMessage(const IMidiMsg& message) { controlInput_.processMidiMessage(message); }
  // Gives the control input back to the mappings, after asking for a scanner reset and ending source learning.
  // Main thread or a host call.
  void subscribeToMidi() { controlInput_.subscribeToMidi(); }
  // (Re)subscribes to REAPER's device MIDI when a control device is chosen or a mapping reads a device itself, and
  // the own FX is enabled. Main thread.
  void subscribeToDeviceMidi() { controlInput_.subscribeToDeviceMidi(); }
  // Whether REAPER's device MIDI reaches the instance now. Any thread.
  bool receivesDeviceMidi() const { return controlInput_.receivesDeviceMidi(); }
  // Forgets the half-assembled (N)RPN and 14-bit CC messages of every channel: each road does so before its next
  // message. Any thread; never waits.
  void resetMidiScanners() { controlInput_.resetMidiScanners(); }

  // --- Feedback ---
  // Resends the feedback of every mapping, when feedback is allowed. Main thread.
  void sendAllFeedback();
  // Emits whenever REAPER reports that the enabled state of the own FX changed (items are mere events). Any thread.
  rx::Observable<bool> ownFxEnabledChanged() const;
  // The changes of "sendFeedbackOnlyIfArmed"; also emits when the own FX moved between the input chain and the normal
  // chain, which changes the same rule. Any thread.
  rx::Observable<bool> sendFeedbackOnlyIfArmedChanged() const;

  // --- Learning ---
  // Starts source learning into the mapping; ends it when this very mapping is being learned. While a source is
  // learned the control input neither controls mappings nor passes MIDI on. Main thread.
  void toggleLearnSource(const std::shared_ptr<Mapping>& mapping) { learning_.toggleLearnSource(mapping); }
  // Starts target learning into the mapping; ends it when this very mapping is being learned. Main thread.
  void toggleLearnTarget(const std::shared_ptr<Mapping>& mapping) { learning_.toggleLearnTarget(mapping); }
  // The first source the control input shows (a note, a 14-bit CC, an (N)RPN at once; a 7-bit CC after 10 messages
  // or 250 ms, with its guessed character), owned by this instance and delivered on REAPER's main thread; then
  // completes. Detection runs where the MIDI arrives. Subscribing: main thread.
  rx::Observable<std::shared_ptr<Source>> learnableSources() { return learning_.learnableSources(); }
  // A new target for every object the user touches in REAPER and every action REAPER runs, synchronously on the
  // main thread; items whose target cannot be built (a track touch before the own track is known) are skipped; null
  // once the instance is gone. Ends when the instance is destroyed. Main thread.
  rx::Observable<std::shared_ptr<Target>> learnableTargets() { return learning_.learnableTargets(); }
  // The header's learn filters: the first learned source (target) until `until` emits. Learning a source takes the
  // control input over and gives it back when it ends; learning a target takes the slot of a mapping's target
  // learning, which then ends without applying. Main thread.
  rx::Observable<std::shared_ptr<Source>> learnSources(rx::Observable<bool> until) {
    return learning_.learnSources(std::move(until));
  }
  rx::Observable<std::shared_ptr<Target>> learnTargets(rx::Observable<bool> until) {
    return learning_.learnTargets(std::move(until));
  }
  // The first mapping, in list order, whose target stands for the parameter; empty when none. Main thread.
  std::shared_ptr<Mapping> findMappingWithTargetParameter(const kestrum::Parameter& parameter) const {
    return learning_.findMappingWithTargetParameter(parameter);
  }
  // Finds or adds the mapping for the parameter, shows the own FX and toggles source learning for the mapping.
  // Main thread.
  void learnSourceForTarget(const kestrum::Parameter& parameter);
  // Opens the own FX in REAPER's floating FX window, when it is found. Main thread.
  void showInFloatingWindow();

 protected:
  void processDoubleReplacing(double** inputs, double** outputs, int frameCount) override;
  void beginMidiEvents() override;
  void processMidiMsg(const IMidiMsg& message) override;
  void reset() override;
  bool serializeState(ByteChunk& chunk) override;
  int unserializeState(const ByteChunk& chunk, int startPos) override;
  // The editor: the window opens empty and is filled once the own track is known (or its lookup gave up); each
  // resize creates the plug-in window inside it. Main thread.
  void onEditorOpened() override;
  void onEditorClosed() override;
  void onWindowResize() override;

 private:
  // Construction step: the plug-in window object and the framework's graphics object, sized for it.
  void createEditor();
  // Finds the own FX again when an FX chain of the own track changes, and notes a move between the chains.
  void followFxChainChanges();
  void updateIsInputFx(bool inputFx);
  // The clock set by useOwnRunLoopClockForNewInstances.
  static std::function<rx::TimePoint()>& ownRunLoopClockOfNewInstances();
  // The process-wide part (the helper control surface and the learn action), shared by the registered instances.
  static kestrum::SharedSetUp& processWideSetUp();
  static void setUpProcessWide();
  static void tearDownProcessWide();
  void observeContainingTrack();
  void lookUpContainingTrack(int attempt);
  void markProjectDirtyOnSettingsChanges();
  // Construction step: every change of a condition of isFeedbackAllowed (and the arm of the containing track)
  // re-evaluates the feedback of the mappings in the list, through one subscription for the whole list.
  void reevaluateFeedbackOnConditionChanges();
  // The rule of isFeedbackAllowed, asked anew.
  bool feedbackIsAllowedNow() const;
  rx::Observable<bool> containingTrackArmChanged() const;
  // The targets that follow REAPER's events: those of the wired mappings, in list order, then the editor's learned
  // target filter, which the mappings' targets are compared with.
  void visitFollowingTargets(const TargetEventRelay::Visit& visit);
  void mirrorTargetFilter();
  StateStore::Instance stateStoreInstance();

  // What the control input needs of the instance: the framework's MIDI output and sample rate, the own FX and
  // REAPER's audio hook.
  class ControlInputLink final : public ControlInput::Instance {
   public:
    explicit ControlInputLink(Tessaron& owner) : owner_(owner) {}
    void passOn(const IMidiMsg& message) override { owner_.sendMidiMsg(message); }
    double sampleRate() const override { return owner_.sampleRate(); }
    bool ownFxIsEnabled() const override { return owner_.ownFxIsEnabled(); }
    kestrum::DeviceMidiReceivers* deviceMidiReceivers() override;

   private:
    Tessaron& owner_;
  };

  // Declaration order is destruction order in reverse: the subjects outlive everything that emits on them.
  // The process-wide part goes last, after everything of the instance that uses it; with a failed construction too.
  kestrum::SharedSetUp::Handle processWide_;
  rx::Subject<bool> destroyed_;
  // isFeedbackAllowed's answer, kept while the instance walks its mappings for one event.
  mutable FeedbackAllowedMemo feedbackAllowed_{[this] { return feedbackIsAllowedNow(); }};
  std::unique_ptr<TessaronUI> ui_;
  MappingList mappings_{*this};
  rx::BehaviorSubject<boost::optional<kestrum::Track>> containingTrack_{boost::none};
  // The editor's target filter as it is now, read where its subject's lock must not be taken (inside the emission of
  // another subject). Main thread.
  std::shared_ptr<Target> targetFilter_;
  TargetEventRelay targetEvents_{[this](const TargetEventRelay::Visit& visit) { visitFollowingTargets(visit); },
                                 containingTrack_};
  rx::SubscriptionBag instanceSubscriptions_;
  rx::ReplaySubject<bool> containingTrackFound_;
  // Emits true once, when the containing-track lookup gives up.
  rx::ReplaySubject<bool> containingTrackLookupGaveUp_;
  // The editor's fill-in that waits for the own track; at most one, ended when the editor closes.
  rx::Subscription pendingReopen_;
  rx::Subject<bool> isInputFxChanged_;
  zorvantic::StartupStatus ownStartupStatus_ = zorvantic::StartupStatus::NotReaper;
  rx::RunLoop ownRunLoop_{ownRunLoopClockOfNewInstances()};
  // Filled by the pipeline that batchOn made, which the destructor ends before any member goes, and emptied by the
  // audio block, which the host no longer runs then.
  FeedbackOutput feedbackOutput_{feedbackDevice};
  AliveToken aliveToken_;
  std::atomic<bool> isInputFx_{true};
  ITimeInfo hostTimeInfo_;
  // The settings and the mappings as the project and the clipboard keep them; frees replaced mappings on ticks.
  StateStore store_{stateStoreInstance()};
  ControlInputLink controlInputLink_{*this};
  ControlInput controlInput_{controlInputLink_, mappings_,
                             {controlDevice, letMatchedEventsThrough, letUnmatchedEventsThrough}};
  Learning learning_{{mappings_, *this, controlInput_, ownRunLoop_.scheduler(), aliveToken_, destroyed_.observable()}};
};

}  // namespace tessaron
