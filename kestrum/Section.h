#pragma once

#include "platform/reaper/reaper.h"
#include "platform/rx/ObservableFwd.h"

namespace kestrum {

class Action;

// One of REAPER's action sections (the main section, the MIDI editor's, ...), by REAPER's section record. A plain
// value; two sections are equal when they refer to the same record. Main thread only (REAPER's action lists).
class Section {
 public:
  explicit Section(KbdSectionInfo* sectionInfo) : sectionInfo_(sectionInfo) {}

  KbdSectionInfo* sectionInfo() const { return sectionInfo_; }
  int actionCount() const;
  // The action of that command, without its index in the section.
  Action actionByCommandId(int commandId) const;
  // Throws std::logic_error "No such action index in section" outside 0 to actionCount() - 1.
  Action actionByIndex(int index) const;
  Action actionByIndexUnchecked(int index) const;
  // Cold: each subscription emits every action of the section with its index, in order, then completes.
  rx::Observable<Action> actions() const;

  friend bool operator==(const Section& a, const Section& b) { return a.sectionInfo_ == b.sectionInfo_; }
  friend bool operator!=(const Section& a, const Section& b) { return !(a == b); }

 private:
  KbdSectionInfo* sectionInfo_;
};

}  // namespace kestrum

// Section hands out Action values; users of Section get the complete type.
#include "kestrum/Action.h"
