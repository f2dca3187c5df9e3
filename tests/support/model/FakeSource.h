#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tessaron/model/Property.h"
#include "tessaron/model/Source.h"

namespace tessaron {

// A source in memory for tests of modes and mappings: it matches nothing by itself, emits increments when told to,
// and records every normalised feedback value handed to `sendFeedback` (before any MIDI would be built).
class FakeSource : public Source {
 public:
  // Whether control values are encoder increments (the character is then Encoder1).
  Property<bool> incremental;

  explicit FakeSource(Owner& owner, bool incremental = false);

  const std::vector<double>& getFeedback() const { return feedback; }
  void clearFeedback() { feedback.clear(); }

  std::unique_ptr<Source> clone() const override;
  SourceType getType() const override { return SourceType::CcValue; }
  SourceCharacter getCharacter() const override;
  bool equals(const Source& other) const override { return other.getType() == getType(); }
  bool matches(const SourceValue&) const override { return false; }
  double toControlValue(const SourceValue&) const override { return 0; }
  bool emitsIncrements() const override { return incremental.get(); }
  void updateFromJson(const picojson::object&) override {}
  std::string getLabel() const override { return "Fake source"; }
  std::string formatValue(double normalizedValue) const override { return std::to_string(normalizedValue); }
  int getValueCount() const override { return 128; }
  void sendFeedback(double normalizedValue) const override { feedback.push_back(normalizedValue); }

 private:
  mutable std::vector<double> feedback;
};

}  // namespace tessaron
