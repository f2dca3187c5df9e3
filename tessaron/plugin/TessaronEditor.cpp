// The instance's side of the editor: the plug-in window object, the framework's graphics object, and the host's
// editor calls.
#include "tessaron/plugin/Tessaron.h"

#include "kestrum/Reaper.h"
#include "zorvantic/StartupMessage.h"
#include "tessaron/ui/PluginModule.h"

namespace tessaron {

namespace {

// The editor's redraw rate.
constexpr int editorFramesPerSecond = 50;

}  // namespace

void Tessaron::createEditor() {
  ui_ = std::make_unique<TessaronUI>(*this, pluginModuleHandle());
  attachGraphics(std::make_unique<IGraphicsWin>(*this, ui_->getWidthInPixels(), ui_->getHeightInPixels(),
                                                editorFramesPerSecond));
}

std::string Tessaron::editorNotice() const {
  if (ownStartupStatus_ == zorvantic::StartupStatus::NotReaper) {
    return "Tessaron is not supported in this host. It works in REAPER only.";
  }
  const std::string message =
      zorvantic::startupMessage(ownStartupStatus_, registry().productName(), minimumReaperVersion).text;
  return message.substr(0, message.find('\n'));
}

HWND Tessaron::editorWindow() {
  IGraphicsWin* graphics = getGraphics();
  return graphics == nullptr ? nullptr : graphics->getHWND();
}

void Tessaron::resizeEditor(int width, int height) {
  if (IGraphicsWin* graphics = getGraphics()) {
    graphics->resize(width, height);
  }
}

void Tessaron::onEditorOpened() {
  pendingReopen_.unsubscribe();
  if (!worksInReaper()) {
    ui_->reopen();
    return;
  }
  // The window is filled once the own track is known; a lookup that gave up fills it all the same, since the header
  // and the list work without a track.
  pendingReopen_ = rx::merge(containingTrackFound(), containingTrackLookupGaveUp_.observable())
                       .take(1)
                       .subscribe([this, alive = aliveToken_.acquire()](bool) {
                         if (alive.isAlive() && editorWindow() != nullptr) {
                           ui_->reopen();
                         }
                       });
}

void Tessaron::onEditorClosed() { pendingReopen_.unsubscribe(); }

void Tessaron::onWindowResize() { ui_->createWindow(); }

// --- Input chain or normal chain ---

void Tessaron::followFxChainChanges() {
  kestrum::Reaper& reaper = kestrum::Reaper::instance();
  const auto trackOf = [](const kestrum::Fx& fx) { return fx.track(); };
  const AliveToken alive = aliveToken_.acquire();
  instanceSubscriptions_.add(rx::merge(reaper.fxAdded().map(trackOf), reaper.fxRemoved().map(trackOf),
                                       reaper.fxReordered())
                                 .takeUntil(destroyed())
                                 .subscribe([this, alive](const kestrum::Track& track) {
                                   if (!alive.isAlive()) {
                                     return;
                                   }
                                   const boost::optional<kestrum::Track> own = containingTrack_.value();
                                   if (!own || !(*own == track)) {
                                     return;
                                   }
                                   const zorvantic::FxLocation location = getFxLocation();
                                   if (location.track()) {
                                     updateIsInputFx(location.isInputFx());
                                   }
                                 }));
}

// The first location sets the flag quietly (observeContainingTrack); this announces later moves.
void Tessaron::updateIsInputFx(bool inputFx) {
  if (isInputFx_.exchange(inputFx) != inputFx) {
    isInputFxChanged_.onNext(true);
  }
}

rx::Observable<bool> Tessaron::sendFeedbackOnlyIfArmedChanged() const {
  return rx::merge(sendFeedbackOnlyIfArmed.changed(), isInputFxChanged_.observable());
}

}  // namespace tessaron
