/*
 * Builds a fixed table of plug-in models once, on the first call of stockPlugins, and finds
 * entries in it by name or by chunk tag line. Each builder function fills a model from small
 * parameter helpers that keep values normalized to 0 .. 1 and carry their own text functions. Both
 * lookups scan the table in order and return a pointer into it, so the first match wins and the
 * pointer stays valid until the program ends. Parameters are known by their position, so their
 * order must agree with preset values and the saved state.
 */
#include "sim/StockPlugins.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace sim {

namespace {

// The pattern must consume exactly one double. Text beyond 63 characters is cut, not overrun.
std::string format(const char* pattern, double value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

// The characters pass as unsigned char because std::tolower is undefined for negative values,
// which a plain char above 127 can be.
std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Cuts behind the first ": ", so "VSTi: ReaSynth (Cockos)" gives "ReaSynth (Cockos)"; a name
// without it comes back whole.
std::string withoutTypePrefix(const std::string& name) {
  const size_t colon = name.find(": ");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

// A parameter shown as its value in the range with two decimals, the same by both format functions.
ParameterModel plain(const std::string& name, float defaultValue, double stateScale = 1.0) {
  ParameterModel p;
  p.name = name;
  p.defaultValue = defaultValue;
  p.stateScale = stateScale;
  p.formatted = [stateScale](double n) { return format("%.2f", n * stateScale); };
  p.formattedWithUnit = p.formatted;
  return p;
}

// A parameter with a range of its own, shown in it with the unit after the value.
ParameterModel ranged(const std::string& name, double min, double max, double defaultInRange, const char* pattern,
                      const std::string& unit) {
  // max must differ from min, as the default is divided by their distance. The pattern is kept as
  // a bare pointer in the text functions, so it has to be a string literal or live as long.
  ParameterModel p;
  p.name = name;
  p.min = min;
  p.max = max;
  // Turns the default from range units into a normalized value: 4 stages in 1 .. 12 become (4 - 1)
  // / 11 = 0.27, and the text function maps that back to 4.
  p.defaultValue = static_cast<float>((defaultInRange - min) / (max - min));
  p.formatted = [min, max, pattern](double n) { return format(pattern, min + n * (max - min)); };
  p.formattedWithUnit = [min, max, pattern, unit](double n) {
    return format(pattern, min + n * (max - min)) + (unit.empty() ? "" : " " + unit);
  };
  return p;
}

// Steps are given in the units of the parameter's range, as in 0.1 for a balance of -1 .. 1, not
// as normalized values.
ParameterModel stepped(ParameterModel p, double step, double largeStep) {
  p.hasStepSizes = true;
  p.step = step;
  p.smallStep = step;
  p.largeStep = largeStep;
  return p;
}

// Any value from 0.5 up counts as on, so the text stays defined for values between the two ends.
ParameterModel toggle(const std::string& name) {
  ParameterModel p;
  p.name = name;
  p.hasStepSizes = true;
  p.isToggle = true;
  p.formatted = [](double n) { return std::string(n >= 0.5 ? "on" : "off"); };
  p.formattedWithUnit = p.formatted;
  return p;
}

PluginModel reaControlMidi() {
  PluginModel m;
  m.addName = "ReaControlMIDI (Cockos)";
  m.fxName = "VST: ReaControlMIDI (Cockos)";
  m.fileName = "reacontrolmidi.dll";
  m.uniqueId = 1919118692;
  // Shows the normalized value as a whole number from 0 to 127; 0.5 gives 63.5, which rounds to
  // 64.
  auto midiValue = [](const std::string& name) {
    ParameterModel p = plain(name, 0.0f);
    p.formatted = [](double n) { return std::to_string(std::lround(n * 127)); };
    p.formattedWithUnit = p.formatted;
    return p;
  };
  for (const char* name : {"Bank/Program Enable", "Bank MSB", "Bank LSB", "Program", "Channel"}) {
    m.parameters.push_back(midiValue(name));
  }
  // 0 shows as -8192 and 1 as 8191. The centre relies on rounding before the subtraction: 0.5 *
  // 16383 = 8191.5 becomes 8192, then 0.
  ParameterModel pitch = plain("Pitch Wheel", 0.5f);
  // 14 bits around the centre: 0.5 is 0.
  pitch.formatted = [](double n) { return std::to_string(std::lround(n * 16383) - 8192); };
  pitch.formattedWithUnit = pitch.formatted;
  m.parameters.push_back(pitch);
  // Number and value alternate after the six parameters above, so "Control 1 Number" has index 6
  // and "Control 5 Value" index 15.
  for (int control = 1; control <= 5; ++control) {
    m.parameters.push_back(midiValue("Control " + std::to_string(control) + " Number"));
    m.parameters.push_back(midiValue("Control " + std::to_string(control) + " Value"));
  }
  m.parameters.push_back(midiValue("Note Range Low"));
  // Counted after the last push, so all 17 parameters belong to the state.
  m.parametersInState = static_cast<int>(m.parameters.size());
  return m;
}

PluginModel reaSynth() {
  PluginModel m;
  m.addName = "ReaSynth (Cockos)";
  m.fxName = "VSTi: ReaSynth (Cockos)";
  m.fileName = "reasynth.dll";
  m.uniqueId = 1919251321;
  m.isInstrument = true;
  m.parameters = {plain("Attack", 0.0f),         plain("Decay", 0.0f),          plain("Sustain", 0.0f),
                  plain("Release", 0.0f),        plain("Square mix", 0.0f),     plain("Volume", 0.0f, 2.0),
                  plain("Tuning", 0.0f),         plain("Sawtooth mix", 0.0f),   plain("Triangle mix", 0.0f),
                  plain("Extra sine mix", 0.0f), plain("Extra sine tuning", 0.0f), plain("Pulse width", 0.0f),
                  plain("Portamento", 0.0f),     plain("Filter cutoff", 1.0f),  plain("Filter resonance", 0.0f)};
  // The volume is stored as amplitude, twice the normalized value.
  ParameterModel& volume = m.parameters[5];
  // 0.5 is amplitude 1 and shows 0.00, 1 shows 6.02. Zero is caught first because its logarithm is
  // no finite number.
  auto decibels = [](double n) {
    const double amplitude = 2 * n;
    return amplitude <= 0 ? std::string("-inf") : format("%.2f", 20 * std::log10(amplitude));
  };
  volume.formatted = decibels;
  volume.formattedWithUnit = [decibels](double n) { return decibels(n) + " dB"; };
  // The saved state holds the first 13 parameters; a new instance starts from ReaSynth's saved default state.
  m.parametersInState = 13;
  // Begins with the defaults set above, so a value that readState leaves alone, such as one beyond
  // the saved 13, keeps its own default when the list is copied back.
  std::vector<float> defaults = m.defaultValues();
  m.readState({"eXNlcu9e7f4AAAAAAgAAAAEAAAAAAAAAAgAAAAAAAAA8AAAAAAAAAAAAEAA=",
               "776t3g3wrd6mm8Q7F7fROgAAAAAAAAAAAAAAAM5NAD/pZ4g9AAAAAAAAAD8AAIA/AACAPwAAAD8AAAAA", "AAAQAAAA"},
              defaults);
  for (size_t i = 0; i < defaults.size(); ++i) m.parameters[i].defaultValue = defaults[i];
  return m;
}

PluginModel phaser() {
  PluginModel m;
  m.kind = PluginKind::Js;
  m.addName = "phaser";
  m.fxName = "JS: phaser";
  m.fileName = "phaser";
  m.parameters = {ranged("Rate (Hz)", 0.01, 10, 0.5, "%.2f", "Hz"),
                  ranged("Depth (%)", 0, 100, 50, "%.1f", "%"),
                  ranged("Feedback (%)", 0, 99, 40, "%.1f", "%"),
                  stepped(ranged("Stages", 1, 12, 4, "%.0f", ""), 1, 2),
                  ranged("Wet mix (dB)", -120, 6, 0, "%.1f", "dB"),
                  ranged("Dry mix (dB)", -120, 6, 0, "%.1f", "dB"),
                  toggle("Stereo")};
  return m;
}

// The two variants differ in name, file name and unique id; sharing one of them would let a lookup
// return the wrong variant.
PluginModel testFx(bool withPresets) {
  PluginModel m;
  m.addName = withPresets ? "Stand-in Test FX" : "Stand-in Test FX (no presets)";
  m.fxName = "VST: " + m.addName;
  m.fileName = withPresets ? "standintestfx.dll" : "standintestfxnopresets.dll";
  m.uniqueId = withPresets ? 1937010292 : 1937010288;
  m.parameters = {toggle("Switch"), stepped(ranged("Steps", 0, 10, 0, "%.0f", "steps"), 1, 5),
                  plain("Level", 0.5f), stepped(ranged("Balance", -1, 1, 0, "%.1f", ""), 0.1, 0.5)};
  m.parametersInState = static_cast<int>(m.parameters.size());
  if (withPresets) {
    // Preset values are normalized and in parameter order: "Preset 2" means switch on, 0.3 * 10 =
    // 3 steps, level 0.5 and balance 0.
    m.presets = {{"Preset 1", {0.0f, 0.0f, 0.25f, 0.5f}},
                 {"Preset 2", {1.0f, 0.3f, 0.5f, 0.5f}},
                 {"Preset 3", {0.0f, 0.6f, 0.75f, 0.0f}},
                 {"Preset 4", {1.0f, 1.0f, 1.0f, 1.0f}}};
  }
  return m;
}

// The file name token of a VST tag line: after the quoted name, up to the next blank.
std::string vstFileOf(const std::string& tagLine) {
  // The quoted name may itself contain blanks, so splitting starts behind its closing quote.
  // Without a complete pair of quotes the result is empty.
  const size_t open = tagLine.find('"');
  const size_t close = open == std::string::npos ? open : tagLine.find('"', open + 1);
  if (close == std::string::npos) return "";
  std::istringstream rest(tagLine.substr(close + 1));
  std::string file;
  rest >> file;
  return file;
}

// Takes the id from the last word of the line and drops what follows a "{": "1919251321{AB" gives
// 1919251321. A word that does not start with a number gives 0, which the caller treats as no id.
std::uint32_t vstUniqueIdOf(const std::string& tagLine) {
  std::istringstream words(tagLine);
  std::string word;
  std::string last;
  while (words >> word) last = word;
  try {
    return static_cast<std::uint32_t>(std::stoul(last.substr(0, last.find('{'))));
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

const std::vector<PluginModel>& stockPlugins() {
  static const std::vector<PluginModel> plugins = {reaControlMidi(), reaSynth(), phaser(), testFx(true),
                                                   testFx(false)};
  return plugins;
}

// The type prefix is removed from the FX name, not from the wanted name, so a wrong prefix does
// not match. With a null plugin only the FX name is compared.
bool nameDenotes(const std::string& name, const std::string& fxName, const PluginModel* plugin) {
  const std::string wanted = lowerCase(name);
  if (wanted.empty()) return false;
  if (wanted == lowerCase(fxName) || wanted == lowerCase(withoutTypePrefix(fxName))) return true;
  return plugin && (wanted == lowerCase(plugin->addName) ||
                    (plugin->kind == PluginKind::Js && wanted == lowerCase(plugin->fileName)));
}

const PluginModel* findPluginByName(const std::string& name) {
  for (const PluginModel& plugin : stockPlugins()) {
    if (nameDenotes(name, plugin.fxName, &plugin)) return &plugin;
  }
  return nullptr;
}

const PluginModel* findPluginByTagLine(const std::string& tagLine) {
  const bool isVst = tagLine.compare(0, 5, "<VST ") == 0;
  const bool isJs = tagLine.compare(0, 4, "<JS ") == 0;
  if (!isVst && !isJs) return nullptr;
  std::string jsFile;
  if (isJs) std::istringstream(tagLine.substr(4)) >> jsFile;
  const std::string vstFile = isVst ? lowerCase(vstFileOf(tagLine)) : "";
  const std::uint32_t uniqueId = isVst ? vstUniqueIdOf(tagLine) : 0;
  // A VST matches by either file name or id, so a changed file name is still found through its id.
  // JS file names are compared with their letter case.
  for (const PluginModel& plugin : stockPlugins()) {
    if (isJs && plugin.kind == PluginKind::Js && jsFile == plugin.fileName) return &plugin;
    if (isVst && plugin.kind == PluginKind::Vst &&
        (vstFile == lowerCase(plugin.fileName) || (uniqueId != 0 && uniqueId == plugin.uniqueId))) {
      return &plugin;
    }
  }
  return nullptr;
}

}  // namespace sim
