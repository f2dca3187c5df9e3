// The driver's FX gestures: what a user does with FX in REAPER's windows, announced as REAPER announces it.
#include "sim/Driver.h"

#include "sim/FxEvents.h"
#include "sim/FxLookup.h"
#include "sim/FxWindows.h"
#include "sim/StockPlugins.h"
#include "sim/VstHost.h"

#include <algorithm>
#include <stdexcept>

namespace sim {

namespace {

// locateFx only logs a bad track or number and leaves the location's fx null, so the throw here
// lets every gesture below use the result without a null check. The location points into the
// chain's vector: once an FX is erased or added, its fx pointer must not be used again.
FxLocation existingFx(Host& host, MediaTrack* track, int fx, const char* gesture) {
  const FxLocation found = locateFx(host, track, fx, gesture);
  if (!found.fx) throw std::invalid_argument(std::string(gesture) + ": no FX at that number");
  return found;
}

}  // namespace

// An unknown plug-in name gives -1 and leaves the chain untouched and unannounced. Otherwise the
// result is the position within the chain, without inputChainFlag even for the input chain: a
// second input FX gives 1.
int Driver::addFx(MediaTrack* track, const std::string& name, bool inputChain) {
  SimTrack& t = liveTrack(track);
  const PluginModel* plugin = findPluginByName(name);
  if (!plugin) return -1;
  SimFxChain& chain = chainOf(t, inputChain);
  chain.fx.push_back(SimFx::create(*plugin, host().guids().next()));
  // Announced after the FX is in the chain, because a surface may query the chain from inside the
  // notification.
  announceFxChainChange(host(), t, inputChain);
  return chain.count() - 1;
}

int Driver::addVstFx(MediaTrack* track, const std::string& modulePath, bool inputChain) {
  liveTrack(track);
  VstHost* vstHost = VstHost::current();
  if (!vstHost) throw std::logic_error("addVstFx: no VST host");
  return vstHost->addInstance(track, modulePath, inputChain);
}

void Driver::removeFx(MediaTrack* track, int fx, bool announce) {
  const FxLocation found = existingFx(host(), track, fx, "removeFx");
  // The window handle is held by the FX entry, so the window has to go before the erase drops it.
  // Destroying it directly sends no window-closed notification, unlike closeFxWindow.
  if (HWND window = found.fx->liveFloatingWindow()) destroyFloatingWindow(window);
  found.chain->fx.erase(found.chain->fx.begin() + found.index);
  if (announce) announceFxChainChange(host(), *found.track, found.isInput);
}

void Driver::moveFx(MediaTrack* track, int fx, int newIndex, bool announce) {
  const FxLocation found = existingFx(host(), track, fx, "moveFx");
  // The target is the index the FX has once the move is done, clamped to the chain: with three FX,
  // 7 becomes 2 and -4 becomes 0. Moving A in A, B, C to 2 first leaves B, C, then inserts at the
  // end for B, C, A.
  const int target = std::min(std::max(newIndex, 0), found.chain->count() - 1);
  // Copied before the erase, which shifts the later FX down and would leave found.fx pointing at a
  // different FX or past the end.
  SimFx moving = *found.fx;
  found.chain->fx.erase(found.chain->fx.begin() + found.index);
  found.chain->fx.insert(found.chain->fx.begin() + target, moving);
  if (announce) announceFxChainChange(host(), *found.track, found.isInput);
}

void Driver::moveFxToTrack(MediaTrack* track, int fx, MediaTrack* destination, bool inputChain) {
  const FxLocation found = existingFx(host(), track, fx, "moveFxToTrack");
  // The destination is looked up before anything is erased, so the source chain is still whole if
  // that lookup throws.
  SimTrack& target = liveTrack(destination);
  SimFx moving = *found.fx;
  found.chain->fx.erase(found.chain->fx.begin() + found.index);
  // The source's change goes out while the FX is in neither chain; the destination's follows once
  // it has arrived. A move within one track therefore also gives two notifications, one for each
  // chain.
  announceFxChainChange(host(), *found.track, found.isInput);
  chainOf(target, inputChain).fx.push_back(moving);
  announceFxChainChange(host(), target, inputChain);
}

int Driver::moveFxToOtherChain(MediaTrack* track, int fx) {
  // Only the flag is kept, since the move makes the rest of the location stale.
  const bool fromInput = existingFx(host(), track, fx, "moveFxToOtherChain").isInput;
  moveFxToTrack(track, fx, track, !fromInput);
  // The moved FX is last in its new chain, and the result is its REAPER FX number. Moved into an
  // input chain that held two FX it is 0x1000002; moved out to a normal chain that held two it is
  // plain 2.
  return (chainOf(liveTrack(track), !fromInput).count() - 1) + (fromInput ? 0 : inputChainFlag);
}

void Driver::setFxEnabled(MediaTrack* track, int fx, bool enabled) {
  const FxLocation found = existingFx(host(), track, fx, "setFxEnabled");
  found.fx->enabled = enabled;
  announceFxEnabled(host(), found);
}

void Driver::touchFxParameter(MediaTrack* track, int fx, int param, double value) {
  const FxLocation found = existingFx(host(), track, fx, "touchFxParameter");
  // Checked before the first notification, so a bad parameter number announces and changes
  // nothing.
  if (!found.fx->parameter(param)) throw std::invalid_argument("touchFxParameter: no such parameter");
  int number = found.fxNumber();
  host().extended(CSURF_EXT_SETLASTTOUCHEDFX, found.track->handle, nullptr, &number);
  // Values outside 0 to 1 are clamped, so 1.7 is stored as 1.0. This comes after the last-touched
  // notification and before the parameter notification, which reads the stored value.
  found.fx->values[static_cast<size_t>(param)] = static_cast<float>(std::min(1.0, std::max(0.0, value)));
  // The qualifier is needed: inside this method the plain name finds the Driver member, which
  // hides the free function that updates the session.
  sim::touchFxParameter(host(), found, param);
  announceFxParameter(host(), found, param, 1);
}

void Driver::focusFx(MediaTrack* track, int fx) {
  const FxLocation found = existingFx(host(), track, fx, "focusFx");
  showFloatingWindow(host(), found);
  // The session is filled before the focus is announced, so a surface that asks for the focused FX
  // from inside the notification gets the new one.
  FxSession& session = host().fxSession();
  session.focusKind = 1;
  session.focusedTrack = trackNumberOf(host(), *found.track);
  session.focusedItem = -1;
  session.focusedFx = found.fxNumber();
  announceFxFocus(host(), &found);
}

void Driver::clearFxFocus() {
  // Only the kind is reset; the track, item and FX numbers keep their earlier values.
  host().fxSession().focusKind = 0;
  announceFxFocus(host(), nullptr);
}

HWND Driver::showFxWindow(MediaTrack* track, int fx) {
  return showFloatingWindow(host(), existingFx(host(), track, fx, "showFxWindow"));
}

HWND Driver::fxWindow(MediaTrack* track, int fx) {
  return existingFx(host(), track, fx, "fxWindow").fx->liveFloatingWindow();
}

void Driver::closeFxWindow(MediaTrack* track, int fx) {
  closeFloatingWindow(host(), existingFx(host(), track, fx, "closeFxWindow"));
}

void Driver::selectFxPreset(MediaTrack* track, int fx, int preset) {
  if (!existingFx(host(), track, fx, "selectFxPreset").fx->loadPreset(preset)) {
    throw std::invalid_argument("selectFxPreset: no such preset");
  }
}

// Stores the numbers as given, without looking up the track or FX and without a notification, so a
// test can set a last-touched FX that does not exist.
void Driver::setLastTouchedFx(int trackNumber, int fx, int param) {
  FxSession& session = host().fxSession();
  session.hasLastTouched = true;
  session.lastTouchedTrack = trackNumber;
  session.lastTouchedFx = fx;
  session.lastTouchedParam = param;
}

}  // namespace sim
