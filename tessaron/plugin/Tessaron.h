#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include <boost/optional.hpp>

#include <picojson.h>

#include "kestrum/Fx.h"
#include "kestrum/IncomingMidiEvent.h"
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
#include "tessaron/model/Midi14BitCcScanner.h"
#include "tessaron/model/MidiParameterNumberMessageScanner.h"
#include "tessaron/model/Owner.h"
#include "tessaron/model/Property.h"
#include "tessaron/model/SourceValue.h"
#include "tessaron/model/TempoAverager.h"
#include "kestrum/DeviceMidiReceivers.h"
#include "tessaron/plugin/ControlQueue.h"
#include "tessaron/plugin/ControlRouteCache.h"
#include "tessaron/plugin/ControlRoutes.h"
#include "tessaron/plugin/MidiRoad.h"
#include "tessaron/plugin/PublishedControlRoutes.h"
#include "tessaron/plugin/FeedbackQueue.h"
#include "tessaron/plugin/PluginState.h"
#include "tessaron/ui/TessaronUI.h"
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
  // could not be read. Main thread, or the host's state thread while a state loads (then it flags nothing).
  void markProjectDirtyUnlessLoading();

  // --- State and clipboard ---
  // The state as JSON text: compact for the project, pretty for the clipboard. The host's state thread (project
  // save) or the main thread (clipboard export); takes mutex().
  std::string stateAsText(bool pretty);
  // Applies a whole state, all or nothing, under mutex(); a failure is reported on REAPER's console and changes
  // nothing. isLoadingState holds until the containing track is known. Returns whether it applied. The host's state
  // thread (project load) or the main thread (clipboard import); inside REAPER only.
  bool loadState(const picojson::value& state);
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
  bool isLoadingState() const override { return isLoadingState_.load(); }
  bool isAlwaysAutoDetectMode() const override { return alwaysAutoDetectMode.get(); }
  bool isFeedbackAllowed() const override;
  void setProjectDirty() override { markProjectDirtyUnlessLoading(); }
  TargetContext createTargetContext() const override;
  void hookUpMapping(const std::shared_ptr<Mapping>& mapping) override;
  void removeFromGlobalSourceMappings(const std::shared_ptr<Mapping>& mapping) override;

  // Feedback wanted by the sources, as handed to sendFeedback. Any thread.
  rx::Observable<FeedbackMessageFromSource> feedbackMessages() const { return feedbackMessages_.observable(); }
  // The mappings whose source reads a REAPER MIDI input device itself, ordered by pointer. Any thread.
  std::set<std::shared_ptr<Mapping>> globalSourceMappings() const;

  // --- Control input ---
  // One short message of the FX input, with the transport-start check of the current MIDI call: to source learning
  // while a source is learned, otherwise to the mappings (plain, then (N)RPN, then 14-bit CC). Allocates nothing,
  // never waits. Thread of the host's MIDI call.
  void processMidiMessage(const IMidiMsg& message);
  // Gives the control input back to the mappings, after asking for a scanner reset and ending source learning.
  // Main thread or a host call.
  void subscribeToMidi();
  // (Re)subscribes to REAPER's device MIDI when a control device is chosen or a mapping reads a device itself, and
  // the own FX is enabled. Main thread or a host call.
  void subscribeToDeviceMidi();
  // Whether REAPER's device MIDI reaches the instance now. Any thread.
  bool receivesDeviceMidi() const;
  // Forgets the half-assembled (N)RPN and 14-bit CC messages of every channel: each road does so before its next
  // message. Any thread; never waits.
  void resetMidiScanners();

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
  void toggleLearnSource(const std::shared_ptr<Mapping>& mapping);
  // Starts target learning into the mapping; ends it when this very mapping is being learned. Main thread.
  void toggleLearnTarget(const std::shared_ptr<Mapping>& mapping);
  // The first source the control input shows (a note, a 14-bit CC, an (N)RPN at once; a 7-bit CC after 10 messages
  // or 250 ms, with its guessed character), owned by this instance and delivered on REAPER's main thread; then
  // completes. Detection runs where the MIDI arrives. Subscribing: main thread.
  rx::Observable<std::shared_ptr<Source>> learnableSources();
  // A new target for every object the user touches in REAPER and every action REAPER runs, synchronously on the
  // main thread; items whose target cannot be built (a track touch before the own track is known) are skipped; null
  // once the instance is gone. Ends when the instance is destroyed. Main thread.
  rx::Observable<std::shared_ptr<Target>> learnableTargets();
  // The header's learn filters: the first learned source (target) until `until` emits. Learning a source takes the
  // control input over and gives it back when it ends; learning a target takes the slot of a mapping's target
  // learning, which then ends without applying. Main thread.
  rx::Observable<std::shared_ptr<Source>> learnSources(rx::Observable<bool> until);
  rx::Observable<std::shared_ptr<Target>> learnTargets(rx::Observable<bool> until);
  // The first mapping, in list order, whose target stands for the parameter; empty when none. Main thread.
  std::shared_ptr<Mapping> findMappingWithTargetParameter(const kestrum::Parameter& parameter) const;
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
  // The process-wide part (the helper control surface and the learn action), shared by the registered instances.
  static kestrum::SharedSetUp& processWideSetUp();
  static void setUpProcessWide();
  static void tearDownProcessWide();
  void observeContainingTrack();
  void lookUpContainingTrack(int attempt);
  void clearLoadingFlagWhenTrackFound();
  void markProjectDirtyOnSettingsChanges();
  void addToGlobalSourceMappings(const std::shared_ptr<Mapping>& mapping);
  void emitFeedbackMessage(const FeedbackMessageFromSource& message);
  // Construction step: every change of a condition of isFeedbackAllowed (and the arm of the containing track)
  // re-evaluates the feedback of the mappings in the list, through one subscription for the whole list.
  void reevaluateFeedbackOnConditionChanges();
  rx::Observable<bool> containingTrackArmChanged() const;
  StateAccess stateAccess();

  // --- Control input (private) ---
  // Construction steps; main thread.
  void mirrorControlInputSettings();
  void subscribeToDeviceMidiOnTriggers();
  void publishControlRoutesOnListChanges();
  void processControlQueueEveryTick();
  // The snapshot of the mappings for the MIDI threads (see ControlRoutes): rebuilt on every change of the list, the
  // global-source set, a mapping's source or control flag. Thread of the change (main or state-call thread).
  void publishControlRoutes();
  void watchControlSettings(const std::shared_ptr<Mapping>& mapping);
  void unwatchControlSettings(const Mapping& mapping);
  // A mapping may outlive the instance (queued values, the editor): its changes must not reach it then.
  void unwatchAllControlSettings();
  void followSourceReplacement(const std::shared_ptr<Mapping>& mapping);
  void dropFromGlobalSourceMappings(const std::shared_ptr<Mapping>& mapping);
  // As subscribeToDeviceMidi, for reactions of streams: a failure is reported on the console.
  void subscribeToDeviceMidiReportingFailures();
  // One message on a road: to source learning while a source is learned, otherwise to the mappings. The road's
  // thread.
  void processMidiOnRoad(MidiRoad& road, const IMidiMsg& message);
  // Hands the message to source learning, whose scanners and streams are guarded by learningMutex_. Only while a
  // source is learned; learning is the one audio-thread work that may allocate and wait. The road's thread.
  void offerToSourceLearning(const IMidiMsg& message);
  // The road's thread, with the road's snapshot of the routes.
  void handlePlainMessage(MidiRoad& road, const ControlRoutes& routes, const IMidiMsg& message);
  void handleParameterNumberMessage(MidiRoad& road, const ControlRoutes& routes,
                                    const MidiParameterNumberMessage& message);
  void handle14BitCcMessage(MidiRoad& road, const ControlRoutes& routes, const Midi14BitCcMessage& message);
  bool enqueueForMatchingMappings(MidiRoad& road, const ControlRoutes& routes, const SourceValue& value);
  bool enqueueForGlobalSourceMappings(MidiRoad& road, const ControlRoutes& routes, const SourceValue& value);
  // Queues the value for the mapping when it still exists; a value that finds no room is counted as dropped. True
  // when the mapping exists. Allocates and frees nothing: the mapping is locked only when there is room for it.
  static bool enqueue(MidiRoad& road, const std::weak_ptr<Mapping>& mapping, const SourceValue& value);
  bool isFxInputRoad(const MidiRoad& road) const { return &road == &fxInputRoad_; }
  // Whether a message from the FX input goes on to the plug-in's MIDI output.
  bool mayPassOn(bool matched) const;
  void passOn(const std::array<IMidiMsg, 4>& messages);
  // REAPER's audio hook.
  void onIncomingMidiEvent(const kestrum::IncomingMidiEvent& event);
  void processControlDeviceMessage(const kestrum::IncomingMidiEvent& event);
  void processMidiClockTick(const kestrum::IncomingMidiEvent& event);
  void processMidiClockTransport(const kestrum::IncomingMidiEvent& event);

  // --- Feedback (private) ---
  // Construction step: batches feedbackMessages_ for 10 ms (at most 1000) on the main thread and hands each batch to
  // enqueueFeedback while the instance lives. Main thread.
  void subscribeToFeedback();
  // Queues the newest message per source of the batch for the feedback device chosen now; drops the batch when
  // there is none. Reports failures on the console instead of throwing. Main thread.
  void enqueueFeedback(const std::vector<FeedbackMessageFromSource>& batch);
  // Sends at most 2 queued feedback items; allocates nothing. Audio thread.
  void sendQueuedFeedback();

  // --- Learning (private) ---
  // The learning part of the process-wide set-up and tear-down: the keeper of the last touched parameter and the
  // learn action. Main thread.
  static void registerLearnAction();
  static void unregisterLearnAction();
  // Construction steps: react to changes of the mappings being learned. Main thread.
  void subscribeToLearnSourceChanges();
  void subscribeToLearnTargetChanges();
  // Replaces the control input's normal subscriptions with source learning into mappingBeingSourceLearned.
  void subscribeToSourceLearning();
  // Resets the scanners and empties the control input's subscriptions, so that only learning sees the MIDI.
  void takeOverControlInput();
  void applyLearnedSource(const Source& source);
  void applyLearnedTarget(const Target& target);

  // Declaration order is destruction order in reverse: the subjects outlive everything that emits on them.
  // The process-wide part goes last, after everything of the instance that uses it; with a failed construction too.
  kestrum::SharedSetUp::Handle processWide_;
  rx::Subject<bool> destroyed_;
  std::unique_ptr<TessaronUI> ui_;
  MappingList mappings_{*this};
  rx::BehaviorSubject<boost::optional<kestrum::Track>> containingTrack_{boost::none};
  rx::SubscriptionBag instanceSubscriptions_;
  rx::ReplaySubject<bool> containingTrackFound_;
  // Emits true once, when the containing-track lookup gives up.
  rx::ReplaySubject<bool> containingTrackLookupGaveUp_;
  // The editor's fill-in that waits for the own track; at most one, ended when the editor closes.
  rx::Subscription pendingReopen_;
  rx::Subject<bool> isInputFxChanged_;
  zorvantic::StartupStatus ownStartupStatus_ = zorvantic::StartupStatus::NotReaper;
  // The control input's members. Source learning: the messages of both roads while a source is learned, with
  // learning's own scanners; both guarded by learningMutex_.
  rx::Subject<IMidiMsg> midiMessages_;
  rx::SubscriptionBag midiInputSubscriptions_;
  std::atomic<bool> sourceLearningActive_{false};
  std::recursive_mutex learningMutex_;
  MidiParameterNumberMessageScanner learningParameterNumberScanner_;
  Midi14BitCcScanner learning14BitCcScanner_;
  std::atomic<bool> learningScannersResetRequested_{false};
  // The MIDI clock state of the device road (its thread only).
  std::uint64_t previousMidiClockTickPosition_ = 0;
  TempoAverager tempoAverager_{96};
  // Whether the transport ran at the end of the last audio block; written by the audio block.
  std::atomic<bool> transportWasRunning_{false};
  // The settings the MIDI threads read, mirrored from their properties (which belong to the main thread); -1: no
  // control device.
  std::atomic<int> controlDeviceId_{-1};
  std::atomic<bool> letMatchedEventsThrough_{false};
  std::atomic<bool> letUnmatchedEventsThrough_{true};
  // The roads' snapshot of the mappings; reader 0 is the FX input's, reader 1 the control device's.
  PublishedControlRoutes controlRoutes_;
  // Makes the snapshots, sharing the routes of unchanged mappings between them.
  ControlRouteCache controlRouteCache_;
  // Per mapping of the list, the subscriptions that republish the routes (ended on removal and at destruction);
  // guarded by controlWatchersMutex_.
  std::mutex controlWatchersMutex_;
  std::map<const Mapping*, rx::Subscription> controlSettingsWatchers_;
  // Hands REAPER's device MIDI to onIncomingMidiEvent, straight from the audio hook.
  struct DeviceMidiInlet : kestrum::DeviceMidiReceiver {
    explicit DeviceMidiInlet(Tessaron& owner) : owner(owner) {}
    void receiveDeviceMidi(const kestrum::IncomingMidiEvent& event) override { owner.onIncomingMidiEvent(event); }
    Tessaron& owner;
  };
  // Guards the inlet's registration with REAPER's audio hook (never taken by the hook).
  mutable std::mutex deviceMidiSubscriptionMutex_;
  DeviceMidiInlet deviceMidiInlet_{*this};
  std::atomic<bool> receivesDeviceMidi_{false};
  bool deviceMidiTriggersSubscribed_ = false;
  ControlQueue controlQueue_;
  MidiRoad fxInputRoad_{0, controlQueue_.addProducer()};
  MidiRoad deviceRoad_{1, controlQueue_.addProducer()};
  rx::RunLoop ownRunLoop_;
  rx::Subject<FeedbackMessageFromSource> feedbackMessages_;
  AliveToken aliveToken_;
  std::atomic<bool> isInputFx_{true};
  std::atomic<bool> isLoadingState_{true};
  ITimeInfo hostTimeInfo_;
  mutable std::mutex globalSourceMappingsMutex_;
  std::set<std::shared_ptr<Mapping>> globalSourceMappings_;
  // A saved state that could not be loaded, the whole chunk as the host handed it over (whatever its header and
  // length): written back byte for byte on every save until the state changes, so a project saved meanwhile loses
  // nothing. Guarded by mutex().
  boost::optional<std::vector<std::uint8_t>> unreadState_;
  // Feedback: filled by the pipeline held in instanceSubscriptions_, which the destructor ends before any member
  // goes, and emptied by the audio block, which the host no longer runs then.
  FeedbackQueue feedbackQueue_;
  // Learning: the running target learning of a mapping or the learn-target filter; replacing it ends the one before.
  // Main thread.
  rx::Subscription targetLearning_;
};

}  // namespace tessaron
