#pragma once

#include <memory>
#include <vector>

#include <boost/optional.hpp>

#include "kestrum/Project.h"
#include "kestrum/Track.h"
#include "platform/rx/rx.h"
#include "tessaron/model/FeedbackMessageFromSource.h"
#include "tessaron/model/Owner.h"

namespace tessaron {

// The owner of sources, mappings and targets in tests: records every feedback message it is handed, in order, and
// every project-dirty flag, hook-up, removal and control-settings change; its settings are plain fields that the test sets (a test reports a
// change of the feedback conditions to its mapping itself, as the instance does for its list).
class RecordingOwner : public Owner {
 public:
  void sendFeedback(const Source& source, const kestrum::MidiMessage& message) override;
  void sendFeedback(const Source& source, const kestrum::MidiMessage& first,
                    const kestrum::MidiMessage& second) override;

  const std::vector<FeedbackMessageFromSource>& getFeedback() const { return feedback; }
  void clearFeedback() { feedback.clear(); }

  // Settings the mapping model reads.
  bool loadingState = false;
  bool alwaysAutoDetectMode = true;
  bool feedbackAllowed = true;
  // The instance's context: the project (none until a test gives one) and the containing-track subject.
  kestrum::Project project{nullptr};
  rx::BehaviorSubject<boost::optional<kestrum::Track>> containingTrack{boost::none};

  // The number of times the project was flagged as changed (calls during a state load do not count, as the
  // instance does not flag then).
  int getProjectDirtyCount() const { return projectDirtyCount; }
  void clearProjectDirtyCount() { projectDirtyCount = 0; }
  // The mappings hooked up and taken out, in call order (identity only; the double keeps no handle).
  const std::vector<const Mapping*>& getHookedUpMappings() const { return hookedUpMappings; }
  const std::vector<const Mapping*>& getRemovedMappings() const { return removedMappings; }
  // The control-settings changes the mappings told, in call order.
  struct ControlSettingsChange {
    const Mapping* mapping;
    bool sourceWasReplaced;
  };
  const std::vector<ControlSettingsChange>& getControlSettingsChanges() const { return controlSettingsChanges; }

  bool isLoadingState() const override { return loadingState; }
  bool isAlwaysAutoDetectMode() const override { return alwaysAutoDetectMode; }
  bool isFeedbackAllowed() const override { return feedbackAllowed; }
  void setProjectDirty() override;
  TargetContext createTargetContext() const override { return TargetContext{project, containingTrack}; }
  void hookUpMapping(const std::shared_ptr<Mapping>& mapping) override { hookedUpMappings.push_back(mapping.get()); }
  void removeFromGlobalSourceMappings(const std::shared_ptr<Mapping>& mapping) override {
    removedMappings.push_back(mapping.get());
  }
  void controlSettingsChanged(const Mapping& mapping, bool sourceWasReplaced) override {
    controlSettingsChanges.push_back({&mapping, sourceWasReplaced});
  }
  void mappingContentChanged(const Mapping&) override {}

 private:
  std::vector<FeedbackMessageFromSource> feedback;
  int projectDirtyCount = 0;
  std::vector<const Mapping*> hookedUpMappings;
  std::vector<const Mapping*> removedMappings;
  std::vector<ControlSettingsChange> controlSettingsChanges;
};

}  // namespace tessaron
