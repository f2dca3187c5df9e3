#include "fuzz/replay/Steps.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <string>

#include "fuzz/FuzzTarget.h"
#include "fuzz/replay/ReportingThread.h"
#include "fuzz/replay/TrackValues.h"
#include "sim/FxLookup.h"
#include "sim/Host.h"
#include "sim/StockPlugins.h"

namespace tessaron::fuzz::replay {

namespace {

constexpr const char* plugIns[] = {"ReaSynth (Cockos)", "phaser", "Stand-in Test FX", "ReaControlMIDI (Cockos)"};

// With TESSARON_REPLAY_TRACE set, each step says what it does on the standard error stream: an input that failed
// reads as a story.
void trace(const char* format, ...) {
  static const bool tracing = std::getenv("TESSARON_REPLAY_TRACE") != nullptr;
  if (!tracing) {
    return;
  }
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(stderr, format, arguments);
  va_end(arguments);
  std::fputc('\n', stderr);
}

void* flag(bool set) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(set ? 1 : 0)); }

sim::SimFx& fxAt(MediaTrack* track, int fxNumber) {
  sim::SimTrack& live = *replay::liveTrack(track);
  const bool input = fxNumber >= sim::inputChainFlag;
  return (input ? live.inputFx : live.normalFx).fx[static_cast<std::size_t>(fxNumber & 0xFFFF)];
}

}  // namespace

void Steps::run(std::uint8_t opcode, Bytes& bytes) {
  switch (opcode % 16) {
    case 0:
      trace("tick");
      oracle_.tick();
      break;
    case 1:
      trackValue(bytes);
      break;
    case 2:
      fxParameter(bytes);
      break;
    case 3:
      fxParameterReport(bytes);
      break;
    case 4:
      notice(bytes);
      break;
    case 5:
      fxEnabled(bytes);
      break;
    case 6:
      send(bytes);
      break;
    case 7:
      tempo(bytes);
      break;
    case 8:
      fxLayout(bytes);
      break;
    case 9:
      trackLayout(bytes);
      break;
    case 10:
      otherReport(bytes);
      break;
    case 11:
      trace("learn action");
      oracle_.runLearnAction();
      break;
    case 12:
      toggleTargetLearning(bytes);
      break;
    case 13:
      overflow(bytes);
      break;
    case 14:
      closeInstance(bytes);
      break;
    default:
      trace("tick");
      oracle_.tick();
      break;
  }
}

// --- Track values ---

// How (modulo 3: the user's change, a silent one, the reporting thread's report; 8: switch on), the kind of value,
// then the track: a live one for a change, any handle for a report.
void Steps::trackValue(Bytes& bytes) {
  const std::uint8_t how = bytes.next();
  const ValueKind kind = cachedTrackValues[bytes.next() % std::size(cachedTrackValues)];
  const bool on = (how & 8) != 0;
  if (how % 3 == 2) {
    MediaTrack* track = anyHandle(bytes);
    trace("report %s of track %p", describe(Thing{kind, track, {}, -1}).c_str(), static_cast<void*>(track));
    report([kind, track](IReaperControlSurface& surface) { reportTrackValue(surface, kind, track); },
           {Report{reportEntryOf(kind), track}}, true);
    return;
  }
  MediaTrack* track = liveTrack(bytes, true);
  const Thing value{kind, track, {}, -1};
  const double unit = freshUnit();
  trace("%s %s to %g/%d", how % 3 == 0 ? "user sets" : "silently set", describe(value).c_str(), unit, on);
  if (how % 3 == 0) {
    const std::optional<Thing> touch = kind == ValueKind::inputMonitoring ? std::nullopt : std::optional<Thing>(value);
    oracle_.gesture(touch, [&] { changeTrackValue(scene_.reaper(), kind, track, unit, on); });
    oracle_.changedOnMainThread(value);
  } else {
    changeTrackValueSilently(*replay::liveTrack(track), kind, unit, on);
    oracle_.changedSilently(value);
  }
}

// --- FX ---

// How (modulo 3: the user's touch, another extension's change on the main thread, a silent change; 4: input chain),
// the track (not the own one), the FX, the parameter.
void Steps::fxParameter(Bytes& bytes) {
  const std::uint8_t how = bytes.next();
  MediaTrack* track = liveTrack(bytes, false);
  const int fx = existingFx(track, (how & 4) != 0, bytes.next());
  if (fx < 0) {
    return;
  }
  sim::SimFx& model = fxAt(track, fx);
  const int parameter = bytes.next() % model.parameterCount();
  const Thing value = *fxParameterAt(track, fx >= sim::inputChainFlag, fx & 0xFFFF, parameter);
  const double unit = freshUnit();
  static const char* const ways[] = {"user touches", "API sets", "silently set"};
  trace("%s %s (FX number %x) to %g", ways[how % 3], describe(value).c_str(), fx, unit);
  switch (how % 3) {
    case 0:
      oracle_.gesture(value, [&] { scene_.reaper().touchFxParameter(track, fx, parameter, unit); });
      oracle_.changedOnMainThread(value);
      break;
    case 1:
      // Another extension sets it on the main thread: a change, no touch.
      oracle_.gesture(std::nullopt, [&] { TrackFX_SetParamNormalized(track, fx, parameter, unit); });
      oracle_.changedOnMainThread(value);
      break;
    default:
      model.values[static_cast<std::size_t>(parameter)] = static_cast<float>(unit);
      oracle_.changedSilently(value);
  }
}

// How (1: input chain), the track handle, the FX index and the parameter (0 to 3 each).
void Steps::fxParameterReport(Bytes& bytes) {
  const std::uint8_t how = bytes.next();
  MediaTrack* track = anyHandle(bytes);
  const bool inputChain = (how & 1) != 0;
  const int combined = ((bytes.next() % 4) << 16) | (bytes.next() % 4);
  const Report made{inputChain ? ReportEntry::inputFxParameter : ReportEntry::fxParameter, track, combined};
  // The thread's notice goes with its next FX-parameter report, whatever becomes of that report.
  const bool touch = oracle_.takeNotice();
  trace("report %s FX parameter %x of track %p%s", inputChain ? "input" : "normal", combined, static_cast<void*>(track),
        touch ? " with the notice" : "");
  report(
      [track, inputChain, combined](IReaperControlSurface& surface) {
        int index = combined;
        double value = 0.5;
        surface.Extended(inputChain ? CSURF_EXT_SETFXPARAM_RECFX : CSURF_EXT_SETFXPARAM, track, &index, &value);
      },
      {made}, touch);
}

// The track handle and the FX (0 to 3) REAPER names as the last touched.
void Steps::notice(Bytes& bytes) {
  MediaTrack* track = anyHandle(bytes);
  const int fx = bytes.next() % 4;
  trace("report last touched FX %d of track %p", fx, static_cast<void*>(track));
  ReportingThread::instance().run([&surface = scene_.surface(), track, fx] {
    int number = fx;
    surface.Extended(CSURF_EXT_SETLASTTOUCHEDFX, track, nullptr, &number);
  });
  oracle_.noticeReported();
  oracle_.quietStep([] {});
}

// How (modulo 3: the user's toggle, a silent one, the reporting thread's report; 4: input chain), the track (a live
// one but the own, or any handle for a report), the FX.
void Steps::fxEnabled(Bytes& bytes) {
  const std::uint8_t how = bytes.next();
  if (how % 3 == 2) {
    MediaTrack* track = anyHandle(bytes);
    const int number = (bytes.next() % 4) + ((how & 4) != 0 ? sim::inputChainFlag : 0);
    trace("report FX enabled %x of track %p", number, static_cast<void*>(track));
    report(
        [track, number](IReaperControlSurface& surface) {
          int index = number;
          surface.Extended(CSURF_EXT_SETFXENABLED, track, &index, flag(true));
        },
        {Report{ReportEntry::fxEnabled, track, number}}, true);
    return;
  }
  MediaTrack* track = liveTrack(bytes, false);
  const int fx = existingFx(track, (how & 4) != 0, bytes.next());
  if (fx < 0) {
    return;
  }
  const Thing value = *fxEnabledAt(track, fx);
  sim::SimFx& model = fxAt(track, fx);
  trace("%s %s", how % 3 == 0 ? "user toggles" : "silently toggle", describe(value).c_str());
  if (how % 3 == 0) {
    oracle_.gesture(value, [&] { scene_.reaper().setFxEnabled(track, fx, !model.enabled); });
    oracle_.changedOnMainThread(value);
  } else {
    model.enabled = !model.enabled;
    oracle_.changedSilently(value);
  }
}

// --- Sends ---

// How (modulo 4: the user's change, a silent one, the reporting thread's report, a send added, removed or moved
// without a word; 8: pan; 16: add; 32: remove), the send's index (0 to 3), the track (a live one, or any handle for a
// report), and for an added send its destination.
void Steps::send(Bytes& bytes) {
  const std::uint8_t how = bytes.next();
  const bool pan = (how & 8) != 0;
  const ValueKind kind = pan ? ValueKind::sendPan : ValueKind::sendVolume;
  const int index = bytes.next() % 4;
  if (how % 4 == 2) {
    MediaTrack* track = anyHandle(bytes);
    trace("report send %s %d of track %p", pan ? "pan" : "volume", index, static_cast<void*>(track));
    report(
        [track, index, pan](IReaperControlSurface& surface) {
          int send = index;
          double value = 0.5;
          surface.Extended(pan ? CSURF_EXT_SETSENDPAN : CSURF_EXT_SETSENDVOLUME, track, &send, &value);
        },
        {Report{pan ? ReportEntry::sendPan : ReportEntry::sendVolume, track, index}}, false);
    return;
  }
  MediaTrack* track = liveTrack(bytes, true);
  sim::SimTrack& model = *replay::liveTrack(track);
  const int count = static_cast<int>(model.sends.size());
  if (how % 4 == 3) {
    // REAPER tells nobody of sends added, removed or moved.
    MediaTrack* destination = liveTrack(bytes, true);
    trace("silently %s sends of track %p",
          count == 0 || (how & 16) != 0 ? "add to"
          : (how & 32) != 0             ? "remove from"
                                        : "move",
          static_cast<void*>(track));
    if (count == 0 || (how & 16) != 0) {
      if (destination == track) {
        return;
      }
      scene_.reaper().addSend(track, destination);
    } else if ((how & 32) != 0) {
      scene_.reaper().removeSend(track, index % count);
    } else {
      scene_.reaper().moveSend(track, index % count, (index + 1) % count);
    }
    oracle_.sendsRenumbered(track);
    return;
  }
  if (index >= count) {
    return;
  }
  const Thing value{kind, track, {}, index};
  const double unit = freshUnit();
  trace("%s %s to %g", how % 4 == 0 ? "user sets" : "silently set", describe(value).c_str(), unit);
  if (how % 4 == 0) {
    oracle_.gesture(value, [&] {
      if (pan) {
        scene_.reaper().setSendPan(track, index, 2 * unit - 1);
      } else {
        scene_.reaper().setSendVolume(track, index, 2 * unit);
      }
    });
    oracle_.changedOnMainThread(value);
  } else {
    sim::SimSend& changed = model.sends[static_cast<std::size_t>(index)];
    (pan ? changed.pan : changed.volume) = pan ? 2 * unit - 1 : 2 * unit;
    oracle_.changedSilently(value);
  }
}

// --- Tempo and play rate ---

// How (modulo 3: the user's change, a silent one, the reporting thread's report; 4: play rate; above 16: the
// report's flags).
void Steps::tempo(Bytes& bytes) {
  const std::uint8_t how = bytes.next();
  const bool playRate = (how & 4) != 0;
  const Thing value{playRate ? ValueKind::playRate : ValueKind::tempo, nullptr, {}, -1};
  const double unit = freshUnit();
  static const char* const ways[] = {"user sets", "silently set", "report"};
  trace("%s %s", ways[how % 3], describe(value).c_str());
  switch (how % 3) {
    case 0:
      oracle_.gesture(value, [&] {
        if (playRate) {
          scene_.reaper().setPlayRate(0.25 + 3 * unit);
        } else {
          scene_.reaper().setTempo(40 + 200 * unit);
        }
      });
      oracle_.changedOnMainThread(value);
      break;
    case 1: {
      sim::SimProject& project = sim::Host::instance().tabs().current();
      (playRate ? project.playRate : project.tempo) = playRate ? 0.25 + 3 * unit : 40 + 200 * unit;
      oracle_.changedSilently(value);
      break;
    }
    default: {
      const int flags = 1 + (how >> 4) % 3;
      report(
          [flags](IReaperControlSurface& surface) {
            double bpm = 100;
            double rate = 1;
            surface.Extended(CSURF_EXT_SETBPMANDPLAYRATE, (flags & 1) != 0 ? &bpm : nullptr,
                             (flags & 2) != 0 ? &rate : nullptr, nullptr);
          },
          {Report{ReportEntry::tempoOrPlayRate, nullptr, 0, flags}}, true);
    }
  }
}

// --- Layout ---

// How (modulo 3: add, remove, move; 4: input chain; 8: announced, else made without a word and reported by the
// reporting thread), the track (not the own one), the FX, the plug-in added or the index moved to.
void Steps::fxLayout(Bytes& bytes) {
  const std::uint8_t how = bytes.next();
  MediaTrack* track = liveTrack(bytes, false);
  if (track == nullptr) {
    return;
  }
  const bool inputChain = (how & 4) != 0;
  const bool announced = (how & 8) != 0;
  const int fx = existingFx(track, inputChain, bytes.next());
  const std::uint8_t where = bytes.next();
  static const char* const changes[] = {"add", "remove", "move"};
  trace("%s %s FX %x of track %p (%d)", announced ? "user's" : "silent", changes[fx < 0 ? 0 : how % 3], fx,
        static_cast<void*>(track), where);
  oracle_.quietStep([&] {
    sim::Driver& reaper = scene_.reaper();
    if (how % 3 == 0 || fx < 0) {
      const char* name = plugIns[where % std::size(plugIns)];
      if (announced) {
        reaper.addFx(track, name, inputChain);
      } else {
        sim::chainOf(*replay::liveTrack(track), inputChain)
            .fx.push_back(sim::SimFx::create(*sim::findPluginByName(name), sim::Host::instance().guids().next()));
      }
    } else if (how % 3 == 1) {
      reaper.removeFx(track, fx, announced);
    } else {
      reaper.moveFx(track, fx, where % 4, announced);
    }
  });
  if (!announced) {
    reportFxChain(track, inputChain);
  }
}

// How (modulo 3: add, remove, move; 8: announced, else made without a word and reported by the reporting thread;
// 16: move the own track), the index, the track removed or moved (not the own one).
void Steps::trackLayout(Bytes& bytes) {
  const std::uint8_t how = bytes.next();
  const bool announced = (how & 8) != 0;
  const std::uint8_t where = bytes.next();
  MediaTrack* other = liveTrack(bytes, false);
  const int count = static_cast<int>(scene_.tracks().size());
  static const char* const changes[] = {"add", "remove", "move"};
  trace("%s %s track %p (%d, own %d)", announced ? "user's" : "silent", changes[other == nullptr ? 0 : how % 3],
        static_cast<void*>(other), where, (how & 16) != 0);
  oracle_.quietStep([&] {
    sim::ProjectTabs& tabs = sim::Host::instance().tabs();
    if (how % 3 == 0 || other == nullptr) {
      const int index = where % (count + 1);
      if (announced) {
        scene_.noteHandle(scene_.reaper().insertTrack(index, "T" + std::to_string(where)));
      } else {
        InsertTrackAtIndex(index, true);
        scene_.noteHandle(scene_.tracks()[static_cast<std::size_t>(index)]);
      }
    } else if (how % 3 == 1) {
      // Sends to the track go with it: other tracks' sends may be renumbered.
      if (announced) {
        scene_.reaper().removeTrack(other);
      } else {
        tabs.retire(tabs.current().removeTrack(other));
      }
      oracle_.sendsRenumbered(nullptr);
    } else {
      MediaTrack* moved = (how & 16) != 0 ? scene_.ownTrack() : other;
      if (announced) {
        scene_.reaper().moveTrack(moved, where % count);
      } else {
        tabs.current().moveTrack(moved, where % count);
      }
    }
  });
  if (!announced) {
    reportTrackList();
  }
}

// --- Reports that name no value ---

// How (modulo 6: a title, an FX focused, the focus on no FX, an FX window opened, closed, a layout report; 8: input
// chain; 16: the track list, else an FX chain; 32: the input chain), the track handle, the FX (0 to 3).
void Steps::otherReport(Bytes& bytes) {
  const std::uint8_t how = bytes.next();
  MediaTrack* track = anyHandle(bytes);
  const int number = (bytes.next() % 4) + ((how & 8) != 0 ? sim::inputChainFlag : 0);
  static const char* const kinds[] = {"title", "focus", "focus nowhere", "FX opened", "FX closed", "layout"};
  trace("report %s of track %p FX %x", kinds[how % 6], static_cast<void*>(track), number);
  switch (how % 6) {
    case 0:
      report([track](IReaperControlSurface& surface) { surface.SetTrackTitle(track, ""); },
             {Report{ReportEntry::title, track}}, false);
      break;
    case 1:
      report(
          [track, number](IReaperControlSurface& surface) {
            int fx = number;
            surface.Extended(CSURF_EXT_SETFOCUSEDFX, track, nullptr, &fx);
          },
          {Report{ReportEntry::focusedFx, track, number}}, false);
      break;
    case 2:
      report(
          [](IReaperControlSurface& surface) { surface.Extended(CSURF_EXT_SETFOCUSEDFX, nullptr, nullptr, nullptr); },
          {Report{ReportEntry::focusedFx, nullptr}}, false);
      break;
    case 3:
    case 4: {
      const bool open = how % 6 == 3;
      report(
          [track, number, open](IReaperControlSurface& surface) {
            int fx = number;
            surface.Extended(CSURF_EXT_SETFXOPEN, track, &fx, flag(open));
          },
          {Report{open ? ReportEntry::fxOpened : ReportEntry::fxClosed, track, number}}, false);
      break;
    }
    default:
      if ((how & 16) != 0) {
        reportTrackList();
      } else {
        reportFxChain(track, (how & 32) != 0);
      }
  }
}

// --- Learning ---

// The mapping, by its place in the list.
void Steps::toggleTargetLearning(Bytes& bytes) {
  const std::vector<std::shared_ptr<Mapping>> mappings = scene_.instance().mappings();
  const std::shared_ptr<Mapping> mapping = mappings[bytes.next() % mappings.size()];
  trace("toggle target learning of mapping %s", mapping->name.get().c_str());
  oracle_.quietStep([&] { scene_.instance().toggleLearnTarget(mapping); });
}

// --- The table overflowing, the instance closing ---

// How far beyond the table's room (0 to 3).
void Steps::overflow(Bytes& bytes) {
  // Up to the table's room, and beyond it by 0 to 3: the reports after them are dropped.
  const std::size_t reported = oracle_.reportLog().distinctCount();
  const std::size_t count = (reported < ReportLog::capacity ? ReportLog::capacity - reported : 0) + bytes.next() % 4;
  const int first = floodNumber_;
  trace("report %zu more distinct things (%zu so far)", count, reported);
  floodNumber_ += static_cast<int>(count);
  // Parameters of no track: no other report names them, and their replays ask REAPER nothing.
  ReportingThread::instance().run([&surface = scene_.surface(), first, count] {
    double value = 0.5;
    for (int number = first; number < first + static_cast<int>(count); ++number) {
      int index = number;
      surface.Extended(CSURF_EXT_SETFXPARAM, nullptr, &index, &value);
    }
  });
  oracle_.reportLog().addDistinct(count);
  oracle_.quietStep([] {});
}

// How (1: while the reporting thread is inside an entry; 2: of an FX-parameter report, else a volume report), the
// track handle the held report names.
void Steps::closeInstance(Bytes& bytes) {
  const std::uint8_t how = bytes.next();
  MediaTrack* track = anyHandle(bytes);
  const bool held = (how & 1) != 0;
  trace("close the instance%s", held ? " while the thread is inside an entry" : "");
  ReportingThread& thread = ReportingThread::instance();
  if (held) {
    IReaperControlSurface* surface = &scene_.surface();
    const bool fxReport = (how & 2) != 0;
    check(thread.startHeldInEntry([surface, track, fxReport] {
      if (fxReport) {
        int index = 0;
        double value = 0.5;
        surface->Extended(CSURF_EXT_SETFXPARAM, track, &index, &value);
      } else {
        surface->SetSurfaceVolume(track, 0.5);
      }
    }),
          "the reporting thread never entered the surface");
  }
  oracle_.closeInstance();
  if (held) {
    check(thread.finishHeldStep(), "the last instance's teardown did not wait for the thread inside an entry");
  }
  check(scene_.reaper().surfaceCount() == 0, "the control surface stayed registered after the last instance closed");
  check(scene_.reaper().consoleText().find("left allocated") == std::string::npos,
        "the control surface was left allocated");
  oracle_.openInstance();
}

// --- Helpers ---

void Steps::report(const std::function<void(IReaperControlSurface&)>& calls, const std::vector<Report>& reports,
                   bool areTouches) {
  IReaperControlSurface& surface = scene_.surface();
  ReportingThread::instance().run([&calls, &surface] { calls(surface); });
  for (const Report& each : reports) {
    oracle_.reported(each, areTouches);
  }
  // Nothing reaches the subscribers before the tick.
  oracle_.quietStep([] {});
}

void Steps::reportTrackList() {
  trace("report the track list");
  // As REAPER sends it: the change, then the title of every track, master first.
  std::vector<MediaTrack*> titled = {GetMasterTrack(nullptr)};
  for (MediaTrack* track : scene_.tracks()) {
    titled.push_back(track);
  }
  std::vector<Report> reports = {Report{ReportEntry::trackList}};
  for (MediaTrack* track : titled) {
    reports.push_back(Report{ReportEntry::title, track});
  }
  report(
      [&titled](IReaperControlSurface& surface) {
        surface.SetTrackListChange();
        for (MediaTrack* track : titled) {
          surface.SetTrackTitle(track, "");
        }
      },
      reports, false);
}

void Steps::reportFxChain(MediaTrack* track, bool inputChain) {
  trace("report the %s FX chain of track %p", inputChain ? "input" : "normal", static_cast<void*>(track));
  report(
      [track, inputChain](IReaperControlSurface& surface) {
        surface.Extended(CSURF_EXT_SETFXCHANGE, track, flag(inputChain), nullptr);
      },
      {Report{ReportEntry::fxChain, track}}, false);
}

double Steps::freshUnit() {
  // The golden ratio's multiples modulo 1 do not repeat.
  ++freshValues_;
  return std::fmod(freshValues_ * 0.6180339887498949, 1.0);
}

MediaTrack* Steps::anyHandle(Bytes& bytes) {
  const std::vector<MediaTrack*>& handles = scene_.handles();
  return handles[bytes.next() % handles.size()];
}

MediaTrack* Steps::liveTrack(Bytes& bytes, bool ownToo) {
  const std::vector<MediaTrack*> tracks = ownToo ? scene_.tracks() : scene_.otherTracks();
  const std::uint8_t byte = bytes.next();
  return tracks.empty() ? nullptr : tracks[byte % tracks.size()];
}

int Steps::existingFx(MediaTrack* track, bool inputChain, std::uint8_t byte) {
  sim::SimTrack* live = replay::liveTrack(track);
  if (live == nullptr) {
    return -1;
  }
  const int count = (inputChain ? live->inputFx : live->normalFx).count();
  return count == 0 ? -1 : byte % count + (inputChain ? sim::inputChainFlag : 0);
}

}  // namespace tessaron::fuzz::replay
