#pragma once

#include <string>

// One parameter of the plug-in as the host sees it: a value the host reads and writes normalised to 0..1. A parameter
// that was never initialised keeps the framework's default: no name, range 0..1, value 0.
// Not synchronised: the plug-in's recursive mutex guards every access (the framework takes it for host access).
class IParam {
public:
  enum class Type { none, integer };

  // An integer parameter; its value is set to the default.
  void initInt(const std::string& name, int defaultValue, int min, int max, const std::string& label = "",
               const std::string& group = "");

  // Sets the plain value, clamped to the range (and rounded to a whole number for integer parameters).
  void set(double value);
  // Sets the value from its normalised form; values outside 0..1 are clamped, non-finite ones ignored.
  void setNormalized(double normalized);

  double value() const { return current; }
  int intValue() const;
  double normalized() const;

  Type type() const { return kind; }
  const std::string& name() const { return paramName; }
  const std::string& label() const { return paramLabel; }
  const std::string& group() const { return paramGroup; }
  // The value as the host shows it: a whole number for integer parameters, empty for an uninitialised one.
  std::string displayText() const;

private:
  double constrain(double value) const;

  Type kind = Type::none;
  std::string paramName;
  std::string paramLabel;
  std::string paramGroup;
  double min = 0.0;
  double max = 1.0;
  double defaultValue = 0.0;
  double current = 0.0;
};
