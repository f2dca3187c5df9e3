/*
 * Turns an FX chain into the lines of its chunk block and back. Writing asks each plug-in for its
 * tag line and state, and repeats the stored lines of an FX that has no plug-in. Reading gathers
 * one FX at a time in a PendingFx, which finish turns into a SimFx when a WAK line, a new BYPASS
 * line, a second tag block or the end of the block closes it. What the text does not carry over,
 * such as windows and presets, is then copied from the chain as it was before.
 */
#include "sim/FxChainChunk.h"

#include "sim/GuidText.h"
#include "sim/Host.h"
#include "sim/StockPlugins.h"

#include <sstream>

namespace sim {

namespace {

std::string keyOf(const std::string& line) { return line.substr(0, line.find(' ')); }

int firstNumber(const std::string& line) {
  // A line without a space gives npos, which substr would reject with an exception; the clamp
  // makes it an empty text instead. "LASTSEL 2" gives 2, and a missing or unreadable number gives
  // 0.
  std::istringstream input(line.substr(std::min(line.find(' '), line.size())));
  int value = 0;
  input >> value;
  return value;
}

// The name REAPER shows for a plug-in it cannot load: the quoted name of a VST tag, "JS: " and the file of a JS.
std::string nameFromTagLine(const std::string& tagLine) {
  const size_t open = tagLine.find('"');
  if (tagLine.compare(0, 5, "<VST ") == 0 && open != std::string::npos) {
    // For a tag line starting <VST "VST: Foo" this gives VST: Foo. Without a closing quote the
    // length becomes huge and the rest of the line is taken.
    return tagLine.substr(open + 1, tagLine.find('"', open + 1) - open - 1);
  }
  if (tagLine.compare(0, 4, "<JS ") == 0) {
    std::string file;
    std::istringstream(tagLine.substr(4)) >> file;
    return "JS: " + file;
  }
  return tagLine.substr(1);
}

// One FX block being read.
struct PendingFx {
  bool enabled = true;
  bool hasGuid = false;
  GUID guid{};
  // From the tag line to its closing ">". While it is empty no FX has been read, and finishPending
  // adds nothing.
  std::vector<std::string> tagBlock;
};

SimFx finish(const PendingFx& pending) {
  SimFx fx;
  const GUID guid = pending.hasGuid ? pending.guid : Host::instance().guids().next();
  if (const PluginModel* plugin = findPluginByTagLine(pending.tagBlock.front())) {
    fx = SimFx::create(*plugin, guid);
    // The plug-in gets only the state lines, without the tag line and the closing ">".
    const std::vector<std::string> state(pending.tagBlock.begin() + 1, pending.tagBlock.end() - 1);
    plugin->readState(state, fx.values);
  } else {
    fx.guid = guid;
    fx.name = nameFromTagLine(pending.tagBlock.front());
    // Kept word for word, so writing the chain again gives back a block that could not be
    // interpreted.
    fx.tagBlock = pending.tagBlock;
  }
  fx.enabled = pending.enabled;
  return fx;
}

// What stays with an FX instance when its block is rewritten: its windows and its preset.
void keepInstanceState(SimFxChain& chain, const SimFxChain& before) {
  // Each earlier FX can be matched once only; otherwise two FX that count as the same instance
  // would end up sharing one window.
  std::vector<bool> taken(before.fx.size(), false);
  for (SimFx& fx : chain.fx) {
    for (size_t i = 0; i < before.fx.size(); ++i) {
      if (!taken[i] && fx.isSameInstance(before.fx[i])) {
        taken[i] = true;
        fx.floatingWindow = before.fx[i].floatingWindow;
        fx.shownInChain = before.fx[i].shownInChain;
        fx.presetIndex = before.fx[i].presetIndex;
        break;
      }
    }
  }
}

}  // namespace

std::vector<std::string> writeFxChainBlock(const SimFxChain& chain, bool isInput) {
  if (chain.empty()) return {};
  std::vector<std::string> lines;
  // SHOW counts from 1 and 0 means none is shown: if the FX at index 2 is shown, it is 3. With
  // several marked, the last one wins.
  int shown = 0;
  for (int i = 0; i < chain.count(); ++i) {
    if (chain.fx[static_cast<size_t>(i)].shownInChain) shown = i + 1;
  }
  lines.push_back(isInput ? "<FXCHAIN_REC" : "<FXCHAIN");
  lines.push_back("WNDRECT " + chain.windowRect);
  lines.push_back("SHOW " + std::to_string(shown));
  lines.push_back("LASTSEL " + std::to_string(chain.lastSelected));
  lines.push_back("DOCKED " + std::to_string(chain.docked));
  for (const SimFx& fx : chain.fx) {
    lines.push_back(fx.enabled ? "BYPASS 0 0 0" : "BYPASS 1 0 0");
    if (fx.plugin) {
      lines.push_back(fx.plugin->tagLine());
      for (const std::string& state : fx.plugin->writeState(fx.values)) lines.push_back(state);
      lines.push_back(">");
    } else {
      lines.insert(lines.end(), fx.tagBlock.begin(), fx.tagBlock.end());
    }
    lines.push_back("FLOATPOS 0 0 0 0");
    lines.push_back("FXID " + formatGuid(fx.guid));
    lines.push_back("WAK 0");
  }
  lines.push_back(">");
  return lines;
}

SimFxChain readFxChainBlock(const std::vector<std::string>& lines, const SimFxChain& before) {
  SimFxChain chain;
  PendingFx pending;
  auto finishPending = [&] {
    if (!pending.tagBlock.empty()) chain.fx.push_back(finish(pending));
    pending = PendingFx();
  };
  // Skips the block's own tag line and closing ">". Writing i + 1 on the left keeps an empty list
  // from wrapping size() - 1 to a huge number.
  for (size_t i = 1; i + 1 < lines.size(); ++i) {
    const std::string& line = lines[i];
    const std::string key = keyOf(line);
    if (line[0] == '<') {
      // A second tag block in one FX block starts the next FX.
      if (!pending.tagBlock.empty()) finishPending();
      // Counts nested blocks, so an inner ">" does not end the FX: for "<", "<", ">", ">" the
      // depth runs 1, 2, 1, 0. The break leaves i on the closing line, and the outer loop steps
      // past it.
      int depth = 0;
      for (; i + 1 < lines.size(); ++i) {
        pending.tagBlock.push_back(lines[i]);
        if (lines[i][0] == '<') ++depth;
        if (lines[i][0] == '>' && --depth == 0) break;
      }
    } else if (key == "BYPASS") {
      // Closes an FX that had no WAK line. After a WAK line nothing is pending, so this adds no FX
      // twice.
      finishPending();
      pending.enabled = firstNumber(line) == 0;
    } else if (key == "FXID") {
      // A malformed GUID leaves hasGuid false, and finish then draws a new one.
      pending.hasGuid = parseGuid(line.substr(std::min(line.find(' ') + 1, line.size())), pending.guid);
    } else if (key == "WAK") {
      finishPending();
    } else if (key == "WNDRECT") {
      chain.windowRect = line.substr(std::min(line.find(' ') + 1, line.size()));
    } else if (key == "LASTSEL") {
      chain.lastSelected = firstNumber(line);
    } else if (key == "DOCKED") {
      chain.docked = firstNumber(line);
    }
  }
  finishPending();
  keepInstanceState(chain, before);
  return chain;
}

}  // namespace sim
