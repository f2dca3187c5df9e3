// FX of track chains: counting, adding by name, identity, enable, parameters, presets, windows, focus and the last
// touched parameter. An FX number that names no FX of a live track gets REAPER's answer for "nothing" (0, false,
// null, empty text) and is logged as a misuse.
#include "sim/Api.h"
#include "sim/ApiSupport.h"
#include "sim/FxEvents.h"
#include "sim/FxLookup.h"
#include "sim/FxWindows.h"
#include "sim/StockPlugins.h"
#include "sim/VstHost.h"

#include <algorithm>

namespace sim {

namespace {

// The parameter's model, or null (logged) when the FX has no such parameter.
const ParameterModel* parameterOf(Host& host, const FxLocation& fx, int param, const char* function) {
  // Without an FX there is no parameter to report, so only a bad number on an existing FX is
  // logged here.
  if (!fx.fx) return nullptr;
  const ParameterModel* model = fx.fx->parameter(param);
  if (!model) host.log().misuse(function, "no parameter " + std::to_string(param));
  return model;
}

// Does no check of its own: call it only after parameterOf has returned a model for the same FX
// and parameter, as the callers below do.
double valueOf(const FxLocation& fx, int param) { return fx.fx->values[static_cast<size_t>(param)]; }

// The position is clamped to the chain, so with three FX a position of 10 appends at 3 and a
// negative one inserts at 0. The FX is in the chain before the change is announced, so listeners
// find it there. The returned index counts within the chosen chain and carries no inputChainFlag,
// also for input FX.
int addFx(Host& host, SimTrack& track, bool isInput, const PluginModel& plugin, int position) {
  SimFxChain& chain = chainOf(track, isInput);
  const int index = std::min(std::max(position, 0), chain.count());
  chain.fx.insert(chain.fx.begin() + index, SimFx::create(plugin, host.guids().next()));
  announceFxChainChange(host, track, isInput);
  return index;
}

// Searches in chain order, so of several FX that the name fits the lowest index wins; -1 when
// there is none.
int firstFxNamed(SimFxChain& chain, const std::string& name) {
  for (int i = 0; i < chain.count(); ++i) {
    const SimFx& fx = chain.fx[static_cast<size_t>(i)];
    if (nameDenotes(name, fx.name, fx.plugin)) return i;
  }
  return -1;
}

}  // namespace

// Counts the normal chain only; input FX are counted by TrackFX_GetRecCount. An unknown track
// counts as empty.
int TrackFX_GetCount(MediaTrack* track) {
  SimTrack* t = apiCall("TrackFX_GetCount", track).track(track, "TrackFX_GetCount");
  return t ? t->normalFx.count() : 0;
}

int TrackFX_GetRecCount(MediaTrack* track) {
  SimTrack* t = apiCall("TrackFX_GetRecCount", track).track(track, "TrackFX_GetRecCount");
  return t ? t->inputFx.count() : 0;
}

GUID* TrackFX_GetFXGUID(MediaTrack* track, int fx) {
  // Callers walk a chain by asking one number past its end: that is not a misuse.
  Host& host = apiCall("TrackFX_GetFXGUID", track, fx);
  SimTrack* t = host.track(track, "TrackFX_GetFXGUID");
  if (!t) return nullptr;
  // Input FX are numbered from inputChainFlag upwards: the flag plus 2 is index 2 of the input
  // chain. The flag has to come off before the chain is indexed.
  const bool isInput = fx >= inputChainFlag;
  SimFx* found = chainOf(*t, isInput).at(isInput ? fx - inputChainFlag : fx);
  // Points into the FX itself and is not a copy, so the pointer must not be kept beyond the life
  // of that FX in the chain.
  return found ? &found->guid : nullptr;
}

bool TrackFX_GetFXName(MediaTrack* track, int fx, char* buf, int buf_sz) {
  Host& host = apiCall("TrackFX_GetFXName", track, fx, buf, buf_sz);
  const FxLocation found = locateFx(host, track, fx, "TrackFX_GetFXName");
  // The buffer is written on failure too, with empty text, so a caller that ignores the result
  // does not read old contents.
  copyText(found.fx ? found.fx->name : "", buf, buf_sz);
  return found.fx != nullptr;
}

bool TrackFX_GetEnabled(MediaTrack* track, int fx) {
  Host& host = apiCall("TrackFX_GetEnabled", track, fx);
  const FxLocation found = locateFx(host, track, fx, "TrackFX_GetEnabled");
  return found.fx && found.fx->enabled;
}

void TrackFX_SetEnabled(MediaTrack* track, int fx, bool enabled) {
  Host& host = apiCall("TrackFX_SetEnabled", track, fx, enabled);
  const FxLocation found = locateFx(host, track, fx, "TrackFX_SetEnabled");
  if (!found.fx) return;
  found.fx->enabled = enabled;
  // Announced after the state is stored, and on every call, even when the FX already had that
  // state.
  announceFxEnabled(host, found);
}

int TrackFX_GetNumParams(MediaTrack* track, int fx) {
  Host& host = apiCall("TrackFX_GetNumParams", track, fx);
  const FxLocation found = locateFx(host, track, fx, "TrackFX_GetNumParams");
  return found.fx ? found.fx->parameterCount() : 0;
}

// Looks for the first instrument in the normal chain; input FX are not considered. An FX without a
// plug-in model is passed over, and -1 means no instrument or no such track.
int TrackFX_GetInstrument(MediaTrack* track) {
  SimTrack* t = apiCall("TrackFX_GetInstrument", track).track(track, "TrackFX_GetInstrument");
  if (!t) return -1;
  for (int i = 0; i < t->normalFx.count(); ++i) {
    const SimFx& fx = t->normalFx.fx[static_cast<size_t>(i)];
    if (fx.plugin && fx.plugin->isInstrument) return i;
  }
  return -1;
}

int TrackFX_AddByName(MediaTrack* track, const char* fxname, bool recFX, int instantiate) {
  Host& host = apiCall("TrackFX_AddByName", track, fxname, recFX, instantiate);
  SimTrack* t = host.track(track, "TrackFX_AddByName");
  if (!t || !fxname) return -1;
  // 0: only look; above 0: add when there is none; -1: always add at the end; below -1: add at -1000 - instantiate.
  if (instantiate >= 0) {
    // Looks only in the chain that recFX selects, so the same plug-in in the other chain does not
    // count as existing. With instantiate 0 the answer is final either way: the index found, or
    // -1.
    const int existing = firstFxNamed(chainOf(*t, recFX), fxname);
    if (existing >= 0 || instantiate == 0) return existing;
  }
  const PluginModel* plugin = findPluginByName(fxname);
  if (!plugin) return -1;
  // For example -1000 gives position 0 and -1003 gives position 3. Values from -2 to -999 come out
  // negative, and addFx clamps them to 0.
  const int position = instantiate < -1 ? -1000 - instantiate : chainOf(*t, recFX).count();
  return addFx(host, *t, recFX, *plugin, position);
}

bool TrackFX_Delete(MediaTrack* track, int fx) {
  Host& host = apiCall("TrackFX_Delete", track, fx);
  // Checked first so that the host is asked to delete only an FX that exists. The location is not
  // kept, as it would point to an FX that is gone after the call below.
  if (!locateFx(host, track, fx, "TrackFX_Delete").fx) return false;
  host.deleteFx(track, fx);
  return true;
}

bool TrackFX_GetNamedConfigParm(MediaTrack* track, int fx, const char* parmname, char* bufOut, int bufOut_sz) {
  // Only plug-ins hosted through their VST entry point answer named configuration queries; stock plug-ins do not.
  Host& host = apiCall("TrackFX_GetNamedConfigParm", track, fx, parmname, bufOut, bufOut_sz);
  const FxLocation found = locateFx(host, track, fx, "TrackFX_GetNamedConfigParm");
  VstHost* vstHost = VstHost::current();
  // The order of the tests matters: the host pointer may be null, when no VST host is current, and
  // is used only after the check. Without an FX or a host the answer is false and bufOut is left
  // untouched.
  return found.fx && vstHost && vstHost->namedConfigParm(track, fx, parmname, bufOut, bufOut_sz);
}

bool TrackFX_GetParamName(MediaTrack* track, int fx, int param, char* buf, int buf_sz) {
  Host& host = apiCall("TrackFX_GetParamName", track, fx, param, buf, buf_sz);
  const FxLocation found = locateFx(host, track, fx, "TrackFX_GetParamName");
  const ParameterModel* model = parameterOf(host, found, param, "TrackFX_GetParamName");
  copyText(model ? model->name : "", buf, buf_sz);
  return model != nullptr;
}

double TrackFX_GetParamNormalized(MediaTrack* track, int fx, int param) {
  Host& host = apiCall("TrackFX_GetParamNormalized", track, fx, param);
  const FxLocation found = locateFx(host, track, fx, "TrackFX_GetParamNormalized");
  // The failure answer of -1.0 lies outside the normalized range 0..1 to which
  // TrackFX_SetParamNormalized clamps, so a caller can tell it from a value set there.
  return parameterOf(host, found, param, "TrackFX_GetParamNormalized") ? valueOf(found, param) : -1.0;
}

bool TrackFX_SetParamNormalized(MediaTrack* track, int fx, int param, double value) {
  Host& host = apiCall("TrackFX_SetParamNormalized", track, fx, param, value);
  const FxLocation found = locateFx(host, track, fx, "TrackFX_SetParamNormalized");
  if (!parameterOf(host, found, param, "TrackFX_SetParamNormalized")) return false;
  // Plug-ins keep their values as 32-bit floats.
  const float normalized = static_cast<float>(std::min(1.0, std::max(0.0, value)));
  // Stored before the plug-in, the last-touched record and the listeners are told, so each of them
  // already finds the new value when it reads back. Because of the float, a value set as 0.1 reads
  // back as about 0.1000000015; callers should compare with a tolerance.
  found.fx->values[static_cast<size_t>(param)] = normalized;
  VstHost::setParameter(*found.fx, param, normalized);
  touchFxParameter(host, found, param);
  announceFxParameter(host, found, param, 2);
  return true;
}

bool TrackFX_GetFormattedParamValue(MediaTrack* track, int fx, int param, char* buf, int buf_sz) {
  Host& host = apiCall("TrackFX_GetFormattedParamValue", track, fx, param, buf, buf_sz);
  const FxLocation found = locateFx(host, track, fx, "TrackFX_GetFormattedParamValue");
  const ParameterModel* model = parameterOf(host, found, param, "TrackFX_GetFormattedParamValue");
  // Stays empty when there is no such parameter, and the buffer is then cleared below. The model's
  // own formatting is used only when formatParameter answers false.
  std::string text;
  // A hosted plug-in formats its own value.
  if (model && !VstHost::formatParameter(*found.fx, param, text)) text = model->formatted(valueOf(found, param));
  copyText(text, buf, buf_sz);
  return model != nullptr;
}

bool TrackFX_FormatParamValueNormalized(MediaTrack* track, int fx, int param, double value, char* buf, int buf_sz) {
  Host& host = apiCall("TrackFX_FormatParamValueNormalized", track, fx, param, value, buf, buf_sz);
  const FxLocation found = locateFx(host, track, fx, "TrackFX_FormatParamValueNormalized");
  const ParameterModel* model = parameterOf(host, found, param, "TrackFX_FormatParamValueNormalized");
  // Formats the value passed in without storing it, so the parameter does not change and nothing
  // is announced. Here the text comes from the model through formattedWithUnit; a hosted plug-in
  // is not asked, unlike in TrackFX_GetFormattedParamValue.
  copyText(model ? model->formattedWithUnit(value) : "", buf, buf_sz);
  return model != nullptr;
}

double TrackFX_GetParamEx(MediaTrack* track, int fx, int param, double* minvalOut, double* maxvalOut,
                          double* midvalOut) {
  Host& host = apiCall("TrackFX_GetParamEx", track, fx, param, minvalOut, maxvalOut, midvalOut);
  const FxLocation found = locateFx(host, track, fx, "TrackFX_GetParamEx");
  const ParameterModel* model = parameterOf(host, found, param, "TrackFX_GetParamEx");
  if (!model) return 0.0;
  if (minvalOut) *minvalOut = model->min;
  if (maxvalOut) *maxvalOut = model->max;
  if (midvalOut) *midvalOut = (model->min + model->max) / 2;
  // Turns the stored 0..1 value into the parameter's own range: with min -12 and max 12, a stored
  // 0.25 gives -12 + 0.25 * 24 = -6. The middle reported above is 0 in that case. Each output
  // pointer may be null.
  return model->min + valueOf(found, param) * (model->max - model->min);
}

bool TrackFX_GetParameterStepSizes(MediaTrack* track, int fx, int param, double* stepOut, double* smallstepOut,
                                   double* largestepOut, bool* istoggleOut) {
  Host& host = apiCall("TrackFX_GetParameterStepSizes", track, fx, param, stepOut, smallstepOut, largestepOut,
                       istoggleOut);
  const FxLocation found = locateFx(host, track, fx, "TrackFX_GetParameterStepSizes");
  const ParameterModel* model = parameterOf(host, found, param, "TrackFX_GetParameterStepSizes");
  // A continuous parameter has no step sizes: REAPER says false and writes nothing.
  if (!model || !model->hasStepSizes) return false;
  // Reached only for a parameter with step sizes; each output may be null and is then skipped.
  if (stepOut) *stepOut = model->step;
  if (smallstepOut) *smallstepOut = model->smallStep;
  if (largestepOut) *largestepOut = model->largeStep;
  if (istoggleOut) *istoggleOut = model->isToggle;
  return true;
}

int TrackFX_GetPresetIndex(MediaTrack* track, int fx, int* numberOfPresetsOut) {
  Host& host = apiCall("TrackFX_GetPresetIndex", track, fx, numberOfPresetsOut);
  const FxLocation found = locateFx(host, track, fx, "TrackFX_GetPresetIndex");
  // The count is written whether or not a preset is loaded, and is 0 when there is no FX. The
  // index returned below is -1 without a loaded preset, even if presetIndex holds some number.
  if (numberOfPresetsOut) *numberOfPresetsOut = found.fx ? found.fx->presetCount() : 0;
  return found.fx && found.fx->loadedPreset() ? found.fx->presetIndex : -1;
}

bool TrackFX_GetPreset(MediaTrack* track, int fx, char* presetname, int presetname_sz) {
  Host& host = apiCall("TrackFX_GetPreset", track, fx, presetname, presetname_sz);
  const FxLocation found = locateFx(host, track, fx, "TrackFX_GetPreset");
  // The name is written even when the result is false because a parameter was moved after loading.
  // A caller that wants to know whether a preset is loaded should look at the text, not at the
  // result.
  const PresetModel* preset = found.fx ? found.fx->loadedPreset() : nullptr;
  copyText(preset ? preset->name : "", presetname, presetname_sz);
  if (!preset) return false;
  // Whether the parameters still match the loaded preset.
  return std::equal(preset->values.begin(), preset->values.end(), found.fx->values.begin());
}

bool TrackFX_SetPresetByIndex(MediaTrack* track, int fx, int idx) {
  Host& host = apiCall("TrackFX_SetPresetByIndex", track, fx, idx);
  const FxLocation found = locateFx(host, track, fx, "TrackFX_SetPresetByIndex");
  return found.fx && found.fx->loadPreset(idx);
}

bool TrackFX_NavigatePresets(MediaTrack* track, int fx, int presetmove) {
  Host& host = apiCall("TrackFX_NavigatePresets", track, fx, presetmove);
  const FxLocation found = locateFx(host, track, fx, "TrackFX_NavigatePresets");
  const int count = found.fx ? found.fx->presetCount() : 0;
  // Also covers a missing FX, whose count is 0, so the lines below may use found.fx and divide by
  // count.
  if (count == 0 || presetmove == 0) return false;
  // From no preset, one step forward reaches the first one and one step back the last one.
  const int from = found.fx->loadedPreset() ? found.fx->presetIndex : (presetmove > 0 ? -1 : count);
  // Wraps around at both ends. The remainder of a negative number is negative in C++, so count is
  // added and the remainder taken again: with 4 presets, one step back from 0 is -1, then 3. One
  // step on from 3 is 4, then 0. With none loaded, one step back starts from 4 and also reaches 3.
  return found.fx->loadPreset(((from + presetmove) % count + count) % count);
}

HWND TrackFX_GetFloatingWindow(MediaTrack* track, int index) {
  Host& host = apiCall("TrackFX_GetFloatingWindow", track, index);
  const FxLocation found = locateFx(host, track, index, "TrackFX_GetFloatingWindow");
  return found.fx ? found.fx->liveFloatingWindow() : nullptr;
}

bool TrackFX_GetOpen(MediaTrack* track, int fx) {
  Host& host = apiCall("TrackFX_GetOpen", track, fx);
  const FxLocation found = locateFx(host, track, fx, "TrackFX_GetOpen");
  return found.fx && found.fx->isOpen();
}

// The flags 0 and 1 act on the chain window and 2 and 3 on the FX's floating window; neither pair
// touches the other's state.
void TrackFX_Show(MediaTrack* track, int index, int showFlag) {
  Host& host = apiCall("TrackFX_Show", track, index, showFlag);
  const FxLocation found = locateFx(host, track, index, "TrackFX_Show");
  if (!found.fx) return;
  switch (showFlag) {
    case 0:  // hide the chain window
    case 1:  // show the chain window with this FX
      // The chain window shows one FX at a time, so all are cleared before this one is set. With
      // flag 0 nothing is set again, so the chain is hidden whichever of its FX was named.
      for (SimFx& other : found.chain->fx) other.shownInChain = false;
      found.fx->shownInChain = showFlag == 1;
      break;
    case 2:  // hide the floating window
      closeFloatingWindow(host, found);
      break;
    case 3:  // show in a floating window: it becomes the active window, but not REAPER's focused FX
      showFloatingWindow(host, found);
      break;
    default:
      host.log().misuse("TrackFX_Show", "unknown show flag " + std::to_string(showFlag));
  }
}

int GetFocusedFX(int* tracknumberOut, int* itemnumberOut, int* fxnumberOut) {
  const FxSession& session = apiCall("GetFocusedFX", tracknumberOut, itemnumberOut, fxnumberOut).fxSession();
  // Without focus the outputs are set to 0 instead of the session's remembered numbers, and the
  // result is 0 as well. Each pointer may be null.
  if (tracknumberOut) *tracknumberOut = session.focusKind ? session.focusedTrack : 0;
  if (itemnumberOut) *itemnumberOut = session.focusKind ? session.focusedItem : 0;
  if (fxnumberOut) *fxnumberOut = session.focusKind ? session.focusedFx : 0;
  return session.focusKind;
}

bool GetLastTouchedFX(int* tracknumberOut, int* fxnumberOut, int* paramnumberOut) {
  const FxSession& session = apiCall("GetLastTouchedFX", tracknumberOut, fxnumberOut, paramnumberOut).fxSession();
  // Unlike GetFocusedFX, this leaves the outputs as they were when there is nothing to report, so
  // a caller must check the result before reading them.
  if (!session.hasLastTouched) return false;
  if (tracknumberOut) *tracknumberOut = session.lastTouchedTrack;
  if (fxnumberOut) *fxnumberOut = session.lastTouchedFx;
  if (paramnumberOut) *paramnumberOut = session.lastTouchedParam;
  return true;
}

}  // namespace sim
