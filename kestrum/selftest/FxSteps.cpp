// The FX step list, run once on the normal chain of the first track and once on the input chain of the second.
#include <string>

#include "kestrum/Reaper.h"
#include "kestrum/selftest/EventRecord.h"
#include "kestrum/selftest/TestRunner.h"

namespace kestrum {

namespace {

// A stock plug-in as the steps expect to find it.
struct StockFx {
  // The name an FX reports, with its type in front. Adding and searching by name in the steps use
  // the part after the type, such as "ReaControlMIDI (Cockos)".
  const char* name;
  // Without the extension: a chunk that says "reacontrolmidi.dll" belongs to the file name
  // "reacontrolmidi".
  const char* fileName;
  int parameterCount;
  // The start of the FX's tag line. For a VST it stops before the file extension, so the
  // comparison does not depend on which one follows.
  const char* tagStart;
};

// With 17 parameters the valid indexes are 0 to 16.
const StockFx reaControlMidi{"VST: ReaControlMIDI (Cockos)", "reacontrolmidi", 17,
                             "<VST \"VST: ReaControlMIDI (Cockos)\" reacontrolmidi"};
const StockFx phaser{"JS: phaser", "phaser", 7, "<JS phaser \"\""};

// A complete ReaSynth FX block as REAPER writes it into a chain, with a fixed GUID.
const char* const reaSynthFxText =
    "BYPASS 0 0 0\n"
    "  <VST \"VSTi: ReaSynth (Cockos)\" reasynth.dll 0 \"\" 1919251321\n"
    "  eXNlcu9e7f4AAAAAAgAAAAEAAAAAAAAAAgAAAAAAAAA8AAAAAAAAAAAAEAA=\n"
    "  776t3g3wrd6mm8Q7F7fROgAAAAAAAAAAAAAAAM5NAD/pZ4g9AAAAAAAAAD8AAIA/AACAPwAAAD8AAAAA\n"
    "  AAAQAAAA\n"
    "  >\n"
    "  FLOATPOS 0 0 0 0\n"
    "  FXID {5FF5FB09-9102-4CBA-A3FB-3467BA1BFE5D}\n"
    "  WAK 0";
// The GUID of the FXID line above without its braces, the form in which Fx::guid gives it. Both
// have to be changed together.
const char* const reaSynthFxGuid = "5FF5FB09-9102-4CBA-A3FB-3467BA1BFE5D";

// ReaSynth's tag block out of the FX block above.
const char* const reaSynthTagText =
    "<VST \"VSTi: ReaSynth (Cockos)\" reasynth.dll 0 \"\" 1919251321\n"
    "  eXNlcu9e7f4AAAAAAgAAAAEAAAAAAAAAAgAAAAAAAAA8AAAAAAAAAAAAEAA=\n"
    "  776t3g3wrd6mm8Q7F7fROgAAAAAAAAAAAAAAAM5NAD/pZ4g9AAAAAAAAAD8AAIA/AACAPwAAAD8AAAAA\n"
    "  AAAQAAAA\n"
    "  >";

// ReaSynth's state lines out of the tag block above; with them its volume (parameter 5) shows "-6.00".
const char* const reaSynthStateText =
    "eXNlcu9e7f4AAAAAAgAAAAEAAAAAAAAAAgAAAAAAAAA8AAAAAAAAAAAAEAA=\n"
    "  776t3g3wrd6mm8Q7F7fROgAAAAAAAAAAAAAAAM5NAD/pZ4g9AAAAAAAAAD8AAIA/AACAPwAAAD8AAAAA\n"
    "  AAAQAAAA";

// What follows a chain's tag name in its block: a saved ReaControlMIDI (default state) and a ReaSynth.
const char* const chainBodyText =
    "\n"
    "  SHOW 0\n"
    "  LASTSEL 0\n"
    "  DOCKED 0\n"
    "  BYPASS 0 0 0\n"
    "  <VST \"VST: ReaControlMIDI (Cockos)\" reacontrolmidi.dll 0 \"\" 1919118692\n"
    "  ZG1jcu9e7f4AAAAAAgAAAAEAAAAAAAAAAgAAAAAAAABMAAAAAAAAAAAAEAA=\n"
    "  776t3g3wrd4AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAD8AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\n"
    "  AAAAAAAAAAAAAAAAAAAAAA==\n"
    "  AAAQAAAA\n"
    "  >\n"
    "  FLOATPOS 0 0 0 0\n"
    "  FXID {80028901-3762-477F-BE48-EA8324C178AA}\n"
    "  WAK 0\n"
    "  BYPASS 0 0 0\n"
    "  <VST \"VSTi: ReaSynth (Cockos)\" reasynth.dll 0 \"\" 1919251321\n"
    "  eXNlcu9e7f4AAAAAAgAAAAEAAAAAAAAAAgAAAAAAAAA8AAAAAAAAAAAAEAA=\n"
    "  776t3g3wrd6mm8Q7F7fROgAAAAAAAAAAAAAAAM5NAD/pZ4g9AAAAAAAAAD8AAIA/AACAPwAAAD8AAAAA\n"
    "  AAAQAAAA\n"
    "  >\n"
    "  FLOATPOS 0 0 0 0\n"
    "  FXID {5FF5FB09-9102-4CBA-A3FB-3467BA1BFEAA}\n"
    "  WAK 0\n"
    "  >";

const char* const heuristicStepName = "fxParameterValueChanged with heuristic fail in REAPER < 5.95";
const char* const parameterEventCountMessage = "Event count wrong (maybe 1 instead of 2, that would be an improvement?)";

// The steps' few version-dependent checks: REAPER before 5.95 names no chain in its FX notices.
const char* const chainAwareVersion = "5.95";

// REAPER addresses the FX of both chains of a track by one number, with input FX shifted by the
// flag. Index 1 stays 1 in the normal chain and becomes 1 + Fx::inputChainFlag in the input chain.
int queryIndexOf(const FxChain& chain, int index) { return index + (chain.isInputFx() ? Fx::inputChainFlag : 0); }

// The same position in the track's other chain, used to show that a lookup does not find an FX of
// the wrong chain.
int otherChainQueryIndexOf(const FxChain& chain, int index) {
  return index + (chain.isInputFx() ? 0 : Fx::inputChainFlag);
}

// An FX a step takes without checking; its absence fails the step rather than letting it go on.
Fx present(const boost::optional<Fx>& fx) {
  // Has to stop the step here, because reading an empty optional below would be undefined.
  TestRunner::assertTrue(fx.has_value(), "FX missing");
  return *fx;
}

// The index is the plain position in the chain, without the input flag that queryIndexOf adds.
Fx fxAt(const FxChain& chain, int index) { return present(chain.fxByIndex(index)); }

// The track's chain that is not the FX test chain.
FxChain otherChainOf(const Track& track, const FxChain& chain) {
  return chain.isInputFx() ? track.normalFxChain() : track.inputFxChain();
}

// Checks 6 to 11 of the FX check list: the FX's chunk, tag chunk and state chunk texts.
void checkChunks(const Fx& fx, const StockFx& stock) {
  using Runner = TestRunner;
  // The chunk runs from the FX's own BYPASS line to its WAK line without a trailing line break, so
  // it takes in nothing of the neighbouring FX or of the chain's closing line.
  Runner::assertTrue(fx.chunk().startsWith("BYPASS 0 0 0"));
  Runner::assertTrue(fx.chunk().endsWith("\nWAK 0"));
  // The tag chunk is the part of the chunk from the opening angle bracket to the closing one; the
  // BYPASS, FXID and WAK lines lie outside it.
  Runner::assertTrue(fx.tagChunk().startsWith(stock.tagStart));
  Runner::assertTrue(fx.tagChunk().endsWith("\n>"));
  // The state chunk is what lies between the tag's first line and its closing bracket. A bracket
  // in it would mean that one of those two lines was taken along.
  Runner::assertTrue(!fx.stateChunk().contains("<"));
  Runner::assertTrue(!fx.stateChunk().contains(">"));
}

// The FX check list (checks 1 to 17) and the availability of one existing parameter and of the one past the end.
void checkFx(const Fx& fx, const FxChain& chain, const Track& track, int index, const StockFx& stock,
             int existingParameter) {
  using Runner = TestRunner;
  Runner::assertTrue(fx.isAvailable());
  Runner::assertTrue(fx.index() == index);
  Runner::assertTrue(fx.queryIndex() == queryIndexOf(chain, index));
  Runner::assertTrue(!fx.guid().empty());
  Runner::assertTrue(fx.name() == stock.name);
  checkChunks(fx, stock);
  Runner::assertTrue(fx.fileName() == stock.fileName);
  Runner::assertTrue(fx.track() == track);
  Runner::assertTrue(fx.isInputFx() == chain.isInputFx());
  Runner::assertTrue(fx.chain() == chain);
  Runner::assertTrue(fx.parameterCount() == stock.parameterCount);
  // The stream counts in an unsigned type, hence the cast of the expected number.
  Runner::assertTrue(fx.parameters().blockingCount() == static_cast<std::size_t>(stock.parameterCount));
  Runner::assertTrue(fx.parameterByIndex(existingParameter).isAvailable());
  // The index equal to the count is the first invalid one: 17 for ReaControlMIDI, 7 for the
  // phaser. Asking for it is allowed and gives a parameter that is not available.
  Runner::assertTrue(!fx.parameterByIndex(stock.parameterCount).isAvailable());
}

}  // namespace

// Adds the steps as one chain of dependent states. The chain under test starts empty, gets
// ReaControlMIDI and then ReaSynth, has them swapped and the first removed, and is filled up again
// by chunk. It ends with ReaControlMIDI, ReaSynth and the phaser. The track's other chain must be
// empty at first; two steps put FX there. Moving or dropping a step changes what the later ones
// find at their indexes.
void TestRunner::addFxSteps(TrackGetter getTrack, FxChainGetter getFxChain) {
  addStep("Query fx chain", [getFxChain] {
    const FxChain chain = getFxChain();
    assertTrue(chain.fxCount() == 0);
    assertTrue(chain.fxs().blockingCount() == 0);
    assertTrue(!chain.fxByIndex(0));
    assertTrue(!chain.firstFx());
    assertTrue(!chain.lastFx());
    // A lookup by GUID gives an Fx even when nothing matches, so availability is what is checked.
    // Lookups by index and by name give an empty optional instead.
    assertTrue(!chain.fxByGuid("bla").isAvailable());
    assertTrue(!chain.fxByGuidAndIndex("bla", 0).isAvailable());
    assertTrue(!chain.firstFxByName("bla"));
    // A chain without FX is expected to have no chunk at all, not an empty block.
    assertTrue(!chain.chunk());
  });

  addEventCheckingStep("Add track fx by original name", [getFxChain](const rx::Observable<bool>& testIsOver) {
    const FxChain chain = getFxChain();
    auto events = recordEvents(Reaper::instance().fxAdded(), testIsOver);
    // The name is given without "VST: ", although the FX reports it with that prefix once it is
    // loaded.
    const boost::optional<Fx> added = chain.addFxByOriginalName("ReaControlMIDI (Cockos)");
    assertTrue(added.has_value());
    const Fx& a = *added;
    assertTrue(chain.fxCount() == 1);
    assertTrue(chain.fxs().blockingCount() == 1);
    assertTrue(chain.fxByIndex(0).has_value());
    assertTrue(*chain.fxByIndex(0) == a);
    assertTrue(chain.firstFx().has_value());
    assertTrue(*chain.firstFx() == a);
    assertTrue(chain.lastFx().has_value());
    assertTrue(*chain.lastFx() == a);
    const std::string guid = a.guid();
    assertTrue(!guid.empty());
    // 32 hexadecimal digits and 4 hyphens; the braces REAPER writes around a GUID in a chunk must
    // be gone.
    assertTrue(guid.size() == 36, "GUID length is wrong");
    assertTrue(guid.find('{') == std::string::npos && guid.find('}') == std::string::npos);
    const Fx byGuid = chain.fxByGuid(guid);
    assertTrue(byGuid.isAvailable());
    assertTrue(byGuid == a);
    assertTrue(chain.fxByGuidAndIndex(guid, 0).isAvailable());
    // Index 1 is wrong on purpose, as the single FX sits at 0. The GUID decides and the index is
    // no more than a hint.
    assertTrue(chain.fxByGuidAndIndex(guid, 1).isAvailable(), "Index has not automatically corrected itself");
    // Index 0 is occupied here, yet an unknown GUID must not fall back to the FX found there.
    assertTrue(!chain.fxByGuidAndIndex("bla", 0).isAvailable());
    const boost::optional<Fx> byName = chain.firstFxByName("ReaControlMIDI (Cockos)");
    assertTrue(byName.has_value());
    assertTrue(*byName == a);
    const boost::optional<ChunkRegion> region = chain.chunk();
    assertTrue(region.has_value());
    assertTrue(region->startsWith("<FXCHAIN"));
    assertTrue(region->endsWith("\n>"));
    // The search includes the given position. The chain's own tag starts at 0, so the first tag
    // found is the whole region and not the FX's tag inside it.
    const boost::optional<ChunkRegion> firstTag = region->findFirstTagAfter(0);
    assertTrue(firstTag.has_value());
    assertTrue(firstTag->content() == region->content());
    assertTrue(events->counter == 1, "Event count wrong");
    assertTrue(events->last == a, "FX event wrong");
  });

  addStep("Check track fx with 1 fx", [getTrack, getFxChain] {
    const FxChain chain = getFxChain();
    const Track track = getTrack();
    const Fx fx = fxAt(chain, 0);
    // Parameter 15 is one of the valid indexes 0 to 16.
    checkFx(fx, chain, track, 0, reaControlMidi, 15);
    assertTrue(fx.isEnabled());
  });

  addEventCheckingStep("Disable track fx", [getFxChain](const rx::Observable<bool>& testIsOver) {
    const Fx fx = fxAt(getFxChain(), 0);
    auto events = recordEvents(Reaper::instance().fxEnabledChanged(), testIsOver);
    // The FX is enabled at this point, as the previous step checked, so this is a real change and
    // raises its one event.
    fx.disable();
    assertTrue(!fx.isEnabled());
    assertTrue(events->counter == 1, "Event count wrong");
    assertTrue(events->last == fx, "FX event wrong");
  });

  addEventCheckingStep("Enable track fx", [getFxChain](const rx::Observable<bool>& testIsOver) {
    const Fx fx = fxAt(getFxChain(), 0);
    auto events = recordEvents(Reaper::instance().fxEnabledChanged(), testIsOver);
    // Undoes the previous step; the chunk checks that follow expect the BYPASS line of an enabled
    // FX.
    fx.enable();
    assertTrue(fx.isEnabled());
    assertTrue(events->counter == 1, "Event count wrong");
    assertTrue(events->last == fx, "FX event wrong");
  });

  addStep("Check track fx with 2 fx", [getTrack, getFxChain] {
    const FxChain chain = getFxChain();
    const Track track = getTrack();
    // Taken before the second FX is added, so the checks also show that an Fx held meanwhile stays
    // valid and keeps index 0.
    const boost::optional<Fx> first = chain.fxByIndex(0);
    // Adding appends: with one FX present the new one gets index 1.
    const boost::optional<Fx> second = chain.addFxByOriginalName("ReaSynth (Cockos)");
    assertTrue(first.has_value());
    assertTrue(second.has_value());
    assertTrue(first->isAvailable());
    assertTrue(second->isAvailable());
    assertTrue(first->index() == 0);
    assertTrue(second->index() == 1);
    assertTrue(first->queryIndex() == queryIndexOf(chain, 0));
    assertTrue(second->queryIndex() == queryIndexOf(chain, 1));
    assertTrue(!first->guid().empty());
    assertTrue(!second->guid().empty());
    assertTrue(first->name() == "VST: ReaControlMIDI (Cockos)");
    assertTrue(second->name() == "VSTi: ReaSynth (Cockos)");
    checkChunks(*first, reaControlMidi);
    assertTrue(first->fileName() == "reacontrolmidi");
    assertTrue(second->fileName() == "reasynth");
    assertTrue(first->track() == track);
    assertTrue(second->track() == track);
    assertTrue(first->isInputFx() == chain.isInputFx());
    assertTrue(second->isInputFx() == chain.isInputFx());
    assertTrue(first->chain() == chain);
    assertTrue(second->chain() == chain);
    assertTrue(first->parameterCount() == 17);
    // ReaSynth has 15 parameters, indexes 0 to 14; later steps use number 5, its volume.
    assertTrue(second->parameterCount() == 15);
    assertTrue(first->parameters().blockingCount() == 17);
    assertTrue(first->parameterByIndex(15).isAvailable());
    assertTrue(!first->parameterByIndex(17).isAvailable());
    assertTrue(track.fxByQueryIndex(queryIndexOf(chain, 0)).has_value());
    assertTrue(track.fxByQueryIndex(queryIndexOf(chain, 1)).has_value());
    // The other chain is still empty, so the shifted numbers must find nothing there. The
    // heuristic step puts an FX into it later, after which this check would no longer hold.
    assertTrue(!track.fxByQueryIndex(otherChainQueryIndexOf(chain, 0)));
    assertTrue(!track.fxByQueryIndex(otherChainQueryIndexOf(chain, 1)));
    // The instrument is looked for in the normal chain alone. It has to be ReaSynth, the VSTi at
    // index 1, and not simply the first FX.
    if (!chain.isInputFx()) {
      const boost::optional<Fx> instrument = chain.instrumentFx();
      assertTrue(instrument.has_value());
      assertTrue(instrument->index() == 1);
    }
  });

  addStep("Check fx parameter", [getTrack, getFxChain] {
    const FxChain chain = getFxChain();
    const Track track = getTrack();
    const Fx fx = fxAt(chain, 0);
    const FxParameter parameter = fx.parameterByIndex(5);
    assertTrue(parameter.isAvailable());
    assertTrue(parameter.name() == "Pitch Wheel");
    assertTrue(parameter.index() == 5);
    assertTrue(parameter.character() == FxParameterCharacter::Continuous);
    assertTrue(*parameter.clone() == parameter);
    assertTrue(parameter.track() == track);
    assertTrue(parameter.parameterType() == ParameterType::FxParameter);
    assertTrue(parameter.formattedValue() == "0");
    // An exact comparison is fine here, since 0.5 has an exact binary form in single and in double
    // precision. It is the middle of the pitch wheel, shown as "0".
    assertTrue(parameter.normalizedValue() == 0.5);
    assertTrue(parameter.reaperValue() == 0.5);
    assertTrue(parameter.formatNormalizedValue(parameter.normalizedValue()) == "0");
    assertTrue(parameter.fx() == fx);
    assertTrue(parameter.stepSize() == -1);
  });

  addStep("Check fx presets", [getFxChain] {
    const Fx fx = fxAt(getFxChain(), 0);
    assertTrue(fx.presetCount() == 0);
    assertTrue(fx.presetName().empty());
    // No preset has been chosen: the name is empty and the FX counts as changed against it.
    assertTrue(fx.presetIsDirty());
  });

  addEventCheckingStep("Set fx parameter value", [getFxChain](const rx::Observable<bool>& testIsOver) {
    const FxChain chain = getFxChain();
    // The second FX is ReaSynth and its parameter 5 is the volume, hence the decibel texts below.
    const FxParameter parameter = fxAt(chain, 1).parameterByIndex(5);
    auto events = recordEvents(Reaper::instance().fxParameterValueChanged(), testIsOver);
    parameter.setNormalizedValue(0.3);
    // Asked for right after the change, before something else can become the last touched
    // parameter.
    const boost::optional<FxParameter> lastTouched = Reaper::instance().lastTouchedFxParameter();
    if (chain.isInputFx() && reaperIsOlderThan(chainAwareVersion)) {
      // Before 5.95 REAPER cannot point to an input FX here, so the expected answer is none. The
      // branch demands that, instead of skipping the check.
      assertTrue(!lastTouched, "Last touched FX param on input FX chain set in REAPER < 5.95. Impossible!");
    } else {
      assertTrue(lastTouched && *lastTouched == parameter, "Last touched FX param incorrect");
    }
    // The formatted value comes without a unit, while formatNormalizedValue below gives the same
    // number with " dB".
    assertTrue(parameter.formattedValue() == "-4.44");
    // REAPER keeps the value in single precision.
    assertTrue(parameter.normalizedValue() == 0.30000001192092896);
    assertTrue(parameter.reaperValue() == 0.30000001192092896);
    assertTrue(parameter.formatNormalizedValue(parameter.normalizedValue()) == "-4.44 dB");
    // One change is expected to raise two events, and both have to be out before the call returns.
    // The last one is compared with the parameter.
    assertTrue(events->counter == 2, parameterEventCountMessage);
    assertTrue(events->last == parameter, "FX parameter event wrong");
  });

  addEventCheckingStep(heuristicStepName, [getFxChain](const rx::Observable<bool>& testIsOver) {
    const FxChain chain = getFxChain();
    const Fx fx = fxAt(chain, 0);
    const FxParameter parameter = fx.parameterByIndex(0);
    // Gives the parameter its final value before the subscription, so that the call under test
    // changes nothing and leaves no difference in value to go by.
    parameter.setNormalizedValue(0.5);
    // The same plug-in at the same index with the same value in both chains: REAPER before 5.95 does not tell
    // which one changed.
    const Fx twin = present(otherChainOf(fx.track(), chain).addFxByOriginalName("ReaControlMIDI (Cockos)"));
    twin.parameterByIndex(0).setNormalizedValue(0.5);
    // Subscribed after both chains are prepared; otherwise the events of the two preparing calls
    // would be counted too.
    auto events = recordEvents(Reaper::instance().fxParameterValueChanged(), testIsOver);
    // Sets the value the parameter already has; two events are expected all the same.
    parameter.setNormalizedValue(0.5);
    assertTrue(events->counter == 2, parameterEventCountMessage);
    assertTrue(events->last.has_value(), "FX parameter event not set");
    if (chain.isInputFx() && reaperIsOlderThan(chainAwareVersion)) {
      // With an old REAPER the event for an input FX is expected to name a different parameter.
      // For the normal chain the right one is expected in old versions as well.
      assertTrue(*events->last != parameter, "FX parameter event correct in REAPER < 5.95. Impossible!");
    } else {
      assertTrue(*events->last == parameter, "FX parameter event wrong");
    }
  });

  addEventCheckingStep("Move FX", [getFxChain](const rx::Observable<bool>& testIsOver) {
    const FxChain chain = getFxChain();
    const Fx first = fxAt(chain, 0);
    const Fx second = fxAt(chain, 1);
    auto events = recordEvents(Reaper::instance().fxReordered(), testIsOver);
    // Turns ReaControlMIDI, ReaSynth into ReaSynth, ReaControlMIDI. The two Fx objects were taken
    // before the move and must report their new positions, 1 and 0.
    chain.moveFx(second, 0);
    assertTrue(first.index() == 1);
    assertTrue(second.index() == 0);
    // REAPER announces no reordering done by chunk.
    assertTrue(events->counter == 0, "Event count wrong, maybe 1, that would be an improvement");
    assertTrue(!events->last, "Track event wrong, maybe an improvement");
  });

  addEventCheckingStep("Remove FX", [getFxChain](const rx::Observable<bool>& testIsOver) {
    const FxChain chain = getFxChain();
    // After the move index 0 is ReaSynth. Removing it leaves ReaControlMIDI as the first FX, which
    // the following steps rely on.
    const Fx removed = fxAt(chain, 0);
    const Fx remaining = fxAt(chain, 1);
    auto events = recordEvents(Reaper::instance().fxRemoved(), testIsOver);
    chain.removeFx(removed);
    assertTrue(!removed.isAvailable());
    assertTrue(remaining.isAvailable());
    // The remaining FX was taken at index 1 and has to find itself again at 0.
    assertTrue(remaining.index() == 0);
    remaining.invalidateIndex();
    assertTrue(events->counter == 1, "Event count wrong");
    // The removed FX no longer exists, but it must still compare equal to the one in the event.
    assertTrue(events->last == removed, "FX event wrong");
  });

  addEventCheckingStep("Add FX by chunk", [getFxChain](const rx::Observable<bool>& testIsOver) {
    const FxChain chain = getFxChain();
    auto events = recordEvents(Reaper::instance().fxAdded(), testIsOver);
    // The FX goes to the end of the chain, behind ReaControlMIDI, and so gets index 1.
    const boost::optional<Fx> added = chain.addFxByChunk(reaSynthFxText);
    assertTrue(added.has_value());
    assertTrue(added->index() == 1);
    // The GUID must come from the text's FXID line and not be generated anew.
    assertTrue(added->guid() == reaSynthFxGuid);
    // Shows that the state in the text was loaded, not just the plug-in.
    assertTrue(added->parameterByIndex(5).formattedValue() == "-6.00");
    // REAPER announces no addition done by chunk.
    assertTrue(events->counter == 0, "Event count wrong, could be an improvement");
    assertTrue(!events->last, "FX event wrong, could be an improvement");
  });

  addEventCheckingStep("Set fx chunk", [getFxChain](const rx::Observable<bool>&) {
    const FxChain chain = getFxChain();
    const Fx first = fxAt(chain, 0);
    const Fx second = fxAt(chain, 1);
    // Remembered because the text set below contains the first FX's GUID. The second FX must keep
    // its own; two FX with one GUID could not be told apart by it.
    const std::string guid = second.guid();
    // Copied into a string of its own before the call, as setting the chunk rewrites the text it
    // was taken from.
    second.setChunk(first.chunk().content().to_string());
    assertTrue(second.guid() == guid, "GUIDs have changed");
    // The second FX was ReaSynth until now and has become a second ReaControlMIDI in the same
    // place.
    assertTrue(second.name() == "VST: ReaControlMIDI (Cockos)");
    assertTrue(first.index() == 0);
    assertTrue(second.index() == 1);
  });

  addStep("Set fx tag chunk", [getFxChain] {
    const FxChain chain = getFxChain();
    const Fx first = fxAt(chain, 0);
    const Fx second = fxAt(chain, 1);
    // Turns the second FX back into ReaSynth. The text has no BYPASS or FXID line, so just the tag
    // block inside the FX's chunk is replaced.
    second.setTagChunk(reaSynthTagText);
    assertTrue(second.index() == 1);
    assertTrue(second.name() == "VSTi: ReaSynth (Cockos)");
    assertTrue(first.index() == 0);
    assertTrue(first.name() == "VST: ReaControlMIDI (Cockos)");
  });

  addEventCheckingStep("Set fx state chunk", [getFxChain](const rx::Observable<bool>&) {
    const FxChain chain = getFxChain();
    const Fx first = fxAt(chain, 0);
    const Fx second = fxAt(chain, 1);
    // Taken before the state is replaced and read again afterwards, so it must show the new value
    // and not a remembered one.
    const FxParameter volume = second.parameterByIndex(5);
    // Away from the state's value first, so that only the state can bring it back.
    volume.setNormalizedValue(0.0);
    assertTrue(volume.formattedValue() != "-6.00");
    // The lines go in without the tag's first line and closing bracket, which stay as they are;
    // the name check below confirms that the plug-in is the same.
    second.setStateChunk(reaSynthStateText);
    assertTrue(second.index() == 1);
    assertTrue(second.name() == "VSTi: ReaSynth (Cockos)");
    assertTrue(volume.formattedValue() == "-6.00");
    assertTrue(first.index() == 0);
    assertTrue(first.name() == "VST: ReaControlMIDI (Cockos)");
  });

  addEventCheckingStep("Set fx chain chunk", [getTrack, getFxChain](const rx::Observable<bool>&) {
    const FxChain chain = getFxChain();
    const FxChain other = otherChainOf(getTrack(), chain);
    // The other chain's tag is FXCHAIN when the input chain is under test and FXCHAIN_REC when the
    // normal one is. The body starts with the line break that ends this tag line. The std::string
    // is needed because two character pointers cannot be added.
    other.setChunk(std::string(chain.isInputFx() ? "<FXCHAIN" : "<FXCHAIN_REC") + chainBodyText);
    // Two and not three: the text replaces the ReaControlMIDI that the heuristic step had put
    // there.
    assertTrue(other.fxCount() == 2);
    // Writing one chain's chunk must leave the FX of the track's other chain in place.
    assertTrue(chain.fxCount() == 2, "FX not in normal chain anymore");
  });

  addStep("Query fx floating window", [getFxChain] {
    const Fx fx = fxAt(getFxChain(), 0);
    // No step has opened a window so far, so there must be no handle, open state or focus.
    assertTrue(fx.floatingWindow() == nullptr);
    assertTrue(!fx.windowIsOpen());
    assertTrue(!fx.windowHasFocus());
    // The message names what REAPER's answer would mean if the check failed.
    assertTrue(!Reaper::instance().focusedFx(), "Focused FX not detected");
  });

  addEventCheckingStep("Show fx in floating window", [getFxChain](const rx::Observable<bool>& testIsOver) {
    const FxChain chain = getFxChain();
    const Fx fx = fxAt(chain, 0);
    auto opened = recordEvents(Reaper::instance().fxOpened(), testIsOver);
    auto focused = recordEvents(Reaper::instance().fxFocused(), testIsOver);
    // Opened through a second Fx object for the same FX. The first one has to learn of the window
    // from REAPER, not from something it stored itself.
    fxAt(chain, 0).showInFloatingWindow();
    assertTrue(fx.floatingWindow() != nullptr);
    assertTrue(fx.windowIsOpen());
    assertTrue(fx.windowHasFocus(), "Window has no focus");
    // REAPER before 5.95 does not announce an opened window.
    assertTrue(opened->counter >= 1, "Incorrect opened event count", chainAwareVersion);
    assertTrue(opened->last == fx, "Incorrect opened FX event", chainAwareVersion);
    // REAPER reports no focus for a floating window, neither by event nor on request.
    assertTrue(focused->counter == 0, "Focused FX event finally works!");
    // Two levels of optional: the outer one is empty when no event came, the inner one when an
    // event said that no FX has the focus. Both are accepted here.
    assertTrue(!focused->last || !*focused->last, "Focused FX event finally works!");
    assertTrue(!Reaper::instance().focusedFx(), "Focused FX request finally works!");
  });

  addEventCheckingStep("Add track JS fx by original name", [getFxChain](const rx::Observable<bool>& testIsOver) {
    const FxChain chain = getFxChain();
    auto events = recordEvents(Reaper::instance().fxAdded(), testIsOver);
    // For a JS effect the name is given without "JS: ".
    const boost::optional<Fx> added = chain.addFxByOriginalName("phaser");
    assertTrue(added.has_value());
    const Fx& a = *added;
    // The two FX of the earlier steps and the phaser, which is appended at index 2.
    assertTrue(chain.fxCount() == 3);
    assertTrue(chain.fxs().blockingCount() == 3);
    assertTrue(chain.fxByIndex(2).has_value());
    assertTrue(*chain.fxByIndex(2) == a);
    assertTrue(chain.lastFx().has_value());
    assertTrue(*chain.lastFx() == a);
    assertTrue(!a.guid().empty());
    assertTrue(chain.fxByGuid(a.guid()).isAvailable());
    assertTrue(!chain.fxByGuidAndIndex("bla", 0).isAvailable());
    assertTrue(chain.firstFxByName("ReaControlMIDI (Cockos)").has_value());
    // The search has to pass over the two FX in front and stop at index 2.
    const boost::optional<Fx> byName = chain.firstFxByName("phaser");
    assertTrue(byName && *byName == a);
    assertTrue(events->counter == 1, "Event count wrong");
    assertTrue(events->last == a, "FX event wrong");
  });

  addStep("Query track JS fx by index", [getTrack, getFxChain] {
    const FxChain chain = getFxChain();
    const Fx fx = fxAt(chain, 2);
    // Parameter 6 is the phaser's last one, so together with the check of index 7 both sides of
    // the limit are covered.
    checkFx(fx, chain, getTrack(), 2, phaser, 6);
  });
}

}  // namespace kestrum
