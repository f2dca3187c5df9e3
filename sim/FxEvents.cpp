/*
 * Sends FX changes to the control surfaces through Host::extended and keeps the session's last
 * touched parameter. The announce functions each translate one change into one notification code
 * and its arguments, choosing the FX number and code by REAPER's version. The last two functions
 * compare a track's chains before and after a replacement: settleFxChains runs first and handles
 * lost FX, then announceRestoredFxChains covers the changes it left out, so a chain is not
 * announced twice.
 */
#include "sim/FxEvents.h"

#include "sim/FxWindows.h"
#include "sim/VersionNumber.h"

#include <cstdint>

namespace sim {

namespace {

bool identifiesChains(Host& host) { return identifiesFxChains(host.settings().version); }

int notifiedFxNumber(Host& host, const FxLocation& fx) { return identifiesChains(host) ? fx.fxNumber() : fx.index; }

// Some notifications carry a plain 0 or 1 in a pointer argument; it is a value and must not be
// dereferenced.
void* flagAsPointer(std::intptr_t flag) { return reinterpret_cast<void*>(flag); }

// Matches by window handle, so an FX that only changed its place in the chain keeps its window. An
// FX whose window was not carried over to the new chain loses it.
void closeWindowsOfLostFx(const SimFxChain& before, const SimFxChain& after) {
  for (const SimFx& old : before.fx) {
    HWND window = old.liveFloatingWindow();
    if (!window) continue;
    bool kept = false;
    for (const SimFx& now : after.fx) kept = kept || now.floatingWindow == window;
    if (!kept) destroyFloatingWindow(window);
  }
}

}  // namespace

void announceFxEnabled(Host& host, const FxLocation& fx) {
  // The notification takes the address of this local, which is valid only during the call.
  int number = notifiedFxNumber(host, fx);
  host.extended(CSURF_EXT_SETFXENABLED, fx.track->handle, &number, flagAsPointer(fx.fx->enabled ? 1 : 0));
}

// Packs the chain index into the high 16 bits and the parameter into the low 16: index 2 with
// parameter 5 gives 0x20005. As the input flag would not fit, an input FX is told apart by its own
// notification code where the version has one.
void announceFxParameter(Host& host, const FxLocation& fx, int param, int times) {
  const bool ownCode = fx.isInput && identifiesChains(host);
  for (int i = 0; i < times; ++i) {
    // The FX index is the one within its chain, without the input chain's flag.
    int combined = (fx.index << 16) | (param & 0xFFFF);
    // Read afresh on each round, so a repeat carries the value stored at that moment.
    double value = fx.fx->values[static_cast<size_t>(param)];
    host.extended(ownCode ? CSURF_EXT_SETFXPARAM_RECFX : CSURF_EXT_SETFXPARAM, fx.track->handle, &combined, &value);
  }
}

void announceFxChainChange(Host& host, SimTrack& track, bool isInput) {
  host.extended(CSURF_EXT_SETFXCHANGE, track.handle, flagAsPointer(isInput ? 1 : 0), nullptr);
}

void announceFxWindow(Host& host, const FxLocation& fx, bool open) {
  int number = notifiedFxNumber(host, fx);
  host.extended(CSURF_EXT_SETFXOPEN, fx.track->handle, &number, flagAsPointer(open ? 1 : 0));
}

void announceFxFocus(Host& host, const FxLocation* fx) {
  if (!fx) {
    host.extended(CSURF_EXT_SETFOCUSEDFX, nullptr, nullptr, nullptr);
    return;
  }
  int number = notifiedFxNumber(host, *fx);
  host.extended(CSURF_EXT_SETFOCUSEDFX, fx->track->handle, nullptr, &number);
}

// The track, FX and parameter numbers are written even when hasLastTouched ends up false, so
// readers must check that flag first.
void touchFxParameter(Host& host, const FxLocation& fx, int param) {
  FxSession& session = host.fxSession();
  // REAPER before 5.95 cannot name an input FX as the last touched one: it then reports nothing at all.
  session.hasLastTouched = !(fx.isInput && !identifiesChains(host));
  session.lastTouchedTrack = trackNumberOf(host, *fx.track);
  session.lastTouchedFx = fx.fxNumber();
  session.lastTouchedParam = param;
}

void settleFxChains(Host& host, const SimTrack& before, SimTrack& track) {
  for (bool isInput : {false, true}) {
    const SimFxChain& old = isInput ? before.inputFx : before.normalFx;
    const SimFxChain& now = chainOf(track, isInput);
    // Windows go before the announcement, so a surface reacting to it no longer finds windows of
    // lost FX.
    closeWindowsOfLostFx(old, now);
    if (SimFxChain::lostFx(old, now)) announceFxChainChange(host, track, isInput);
  }
}

void announceRestoredFxChains(Host& host, const SimTrack& before, SimTrack& track) {
  for (bool isInput : {false, true}) {
    const SimFxChain& old = isInput ? before.inputFx : before.normalFx;
    const SimFxChain& now = chainOf(track, isInput);
    // A chain that went from A, B to B, A is announced here. One that went from A, B to A lost an
    // FX, so settleFxChains has already announced it.
    if (!SimFxChain::lostFx(old, now) && !SimFxChain::sameInstancesInOrder(old, now)) {
      announceFxChainChange(host, track, isInput);
    }
  }
}

}  // namespace sim
