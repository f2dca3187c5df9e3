#pragma once

#include <memory>

#include "kestrum/Parameter.h"
#include "platform/rx/rx.h"
#include "tessaron/model/AliveToken.h"
#include "tessaron/model/Mapping.h"
#include "tessaron/model/MappingList.h"
#include "tessaron/model/Owner.h"
#include "tessaron/model/Source.h"
#include "tessaron/plugin/ControlInput.h"
#include "tessaron/targets/Target.h"

namespace tessaron {

// Learning of one plug-in instance: a mapping's source from the MIDI the control input brings (a source is detected
// where the MIDI arrives and applied on REAPER's main thread), a mapping's target from what the user touches in
// REAPER, the header's learn filters, and, process-wide, the learn action that keeps the last touched parameter.
//
// Threads: every operation on REAPER's main thread unless its comment says otherwise.
class Learning {
 public:
  // What learning needs of its instance: the list whose mappings it learns into, the owner of the sources and
  // targets it creates, the control input it takes over, the run loop that batches 7-bit CC messages (dispatched by
  // the audio block), the instance's alive token and its destroyed stream.
  struct Instance {
    MappingList& mappings;
    Owner& owner;
    ControlInput& controlInput;
    rx::Scheduler ownRunLoop;
    const AliveToken& alive;
    rx::Observable<bool> destroyed;
  };

  explicit Learning(Instance instance);
  Learning(const Learning&) = delete;
  Learning& operator=(const Learning&) = delete;

  // The process-wide part: the keeper of the last touched parameter and the learn action. Set up with the first
  // instance inside REAPER and torn down with the last.
  static void registerLearnAction();
  static void unregisterLearnAction();

  // Reacts from now on to changes of the mappings being learned. Construction, inside REAPER.
  void start();
  // Ends the reactions and a running target learning. Destruction.
  void stop();

  // Starts source learning into the mapping; ends it when this very mapping is being learned. While a source is
  // learned the control input neither controls mappings nor passes MIDI on.
  void toggleLearnSource(const std::shared_ptr<Mapping>& mapping);
  // Starts target learning into the mapping; ends it when this very mapping is being learned.
  void toggleLearnTarget(const std::shared_ptr<Mapping>& mapping);
  // The first source the control input shows (a note, a 14-bit CC, an (N)RPN at once; a 7-bit CC after 10 messages
  // or 250 ms, with its guessed character), owned by the instance and delivered on REAPER's main thread; then
  // completes. Detection runs where the MIDI arrives. Subscribing: main thread.
  rx::Observable<std::shared_ptr<Source>> learnableSources();
  // A new target for every object the user touches in REAPER and every action REAPER runs, synchronously on the
  // main thread; what REAPER reports of the plug-in's own changes, touches in other projects and items whose target
  // cannot be built are skipped (touchedTargets); null once the instance is gone. Ends when the instance is
  // destroyed.
  rx::Observable<std::shared_ptr<Target>> learnableTargets();
  // The header's learn filters: the first learned source (target) until `until` emits. Learning a source takes the
  // control input over and gives it back when it ends; learning a target takes the slot of a mapping's target
  // learning, which then ends without applying.
  rx::Observable<std::shared_ptr<Source>> learnSources(rx::Observable<bool> until);
  rx::Observable<std::shared_ptr<Target>> learnTargets(rx::Observable<bool> until);
  // The first mapping, in list order, whose target stands for the parameter; empty when none.
  std::shared_ptr<Mapping> findMappingWithTargetParameter(const kestrum::Parameter& parameter) const;
  // That mapping, or a new one at the end of the list whose target stands for the parameter (the default target
  // when no target class stands for it).
  std::shared_ptr<Mapping> findOrAddMappingWithTargetParameter(const kestrum::Parameter& parameter);

 private:
  // Replaces the control input's normal processing with source learning into mappingBeingSourceLearned.
  void subscribeToSourceLearning();
  void applyLearnedSource(const Source& source);
  void applyLearnedTarget(const Target& target);

  Instance instance_;
  rx::SubscriptionBag reactions_;
  // The running target learning of a mapping or the learn-target filter; replacing it ends the one before.
  rx::Subscription targetLearning_;
};

}  // namespace tessaron
