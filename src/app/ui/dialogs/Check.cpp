#include "app/ui/dialogs/Check.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

#include "app/AppServices.h"
#include "app/Globals.h"
#include "app/Torvel.h"
#include "app/maps/MapManagerForCheckDialog.h"
#include "app/ui/InterfaceTexts.h"
#include "app/ui/dialogs/Confirm.h"
#include "app/ui/dialogs/Options.h"
#include "app/ui/dialogs/check/Progressbar.h"
#include "core/DebugLog.h"
#include "map/position/ReplayPositionSensor.h"
#include "map/view/MapMarker.h"
#include "map/view/MapOverlay.h"
#include "map/view/MapView.h"
#include "stage/Application.h"
#include "stage/DisplayContainer.h"
#include "stage/InputEvents.h"
#include "stage/Runtime.h"
#include "stage/Shape.h"
#include "stage/TextField.h"
#include "stage/Timer.h"
#include "stage/sound/Sound.h"
#include "trip/TripEngine.h"
#include "trip/UpdateIntervalPolicy.h"
#include "widgets/Button.h"
#include "widgets/Label.h"
#include "widgets/Title.h"

const QString Check::RELOAD_HOME_DIALOG = QStringLiteral("go_back");
const QString Check::HIDE_FOOTER_MENU = QStringLiteral("hide_footer");
const QString Check::SHOW_FOOTER_MENU = QStringLiteral("show_footer");

namespace {
// The map band: full width, from below the texts down to the progress bar.
constexpr double kMapX = 0;
constexpr double kMapY = 160;
constexpr double kMapWidth = 480;
constexpr double kMapHeight = 420;

constexpr double kLabelX = 16;
constexpr double kDistanceY = 62;
constexpr double kElapsedY = 98;
constexpr double kDebugY = 136;
constexpr double kZoomX = 404;
constexpr double kZoomInY = 190;
constexpr double kZoomOutY = 262;
constexpr double kProgressX = 20;
constexpr double kProgressY = 592;
constexpr double kButtonWidth = 170;
constexpr double kButtonY = 632;
constexpr double kAbortX = 16;
constexpr double kFindMeX = 294;
constexpr double kMapEdgeAlpha = 0.8;
// The no-position banner: a band across the top of the map, over the cloud
// edge, so that none of the screen's texts has to move.
constexpr double kBannerHeight = 34;
constexpr double kBannerAlpha = 0.9;
constexpr double kBannerTextSize = 16;
// The longest texts (the service's, in Italian) get a smaller type, never
// smaller than this, rather than running off the map.
constexpr double kBannerMinTextSize = 11;
constexpr double kBannerMargin = 8;

constexpr int kElapsedTickMs = 1000;
constexpr int kRingtoneLoops = 100;
// Twice the file's own level: the alarm must wake a sleeping traveller.
constexpr double kRingtoneVolume = 2.0;

QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

Animator& animator() {
    return Runtime::current().animator();
}

qint64 clockNow() {
    return Runtime::current().scheduler().now();
}
}  // namespace

Check::Check(Torvel& root) : father(root), texts_(Options::SELECTED_LANGUAGE) {
    setName(QStringLiteral("Check"));
    // The frame first: the map view goes directly beneath it, above the
    // screen's background.
    mapBorder_mc = addArt(QStringLiteral("MapBorder"));
    mapBorder_mc->setPosition(kMapX, kMapY);
    zoomIn_mc = addArt(QStringLiteral("mcZoomIn"));
    zoomIn_mc->setPosition(kZoomX, kZoomInY);
    zoomOut_mc = addArt(QStringLiteral("mcZoomOut"));
    zoomOut_mc->setPosition(kZoomX, kZoomOutY);
    nuvoleMappa_mc = addArt(QStringLiteral("mcNuvoleMappa"));
    nuvoleMappa_mc->setPosition(kMapX, kMapY);
    nuvoleMappa_mc->setAlpha(kMapEdgeAlpha);
    // The frame and the cloud edge lie over the map: its taps, drags and
    // pinches must reach it through them.
    setSubtreeMouseEnabled(mapBorder_mc, false);
    setSubtreeMouseEnabled(nuvoleMappa_mc, false);

    confirmDialog_mc = std::make_unique<Confirm>();
    confirmDialog_mc->addEventListener(Confirm::REMOVE_DIALOG,
                                       [this](Event&) { removeConfirmDialog(); });
    // The notification's OK is the overlay's OK, while an alarm is up.
    services().tripAlerts->acknowledge = [this] {
        if (isDestinationReached_ && Globals::isNavigationActive) removeConfirmDialog();
    };

    Scheduler& scheduler = Runtime::current().scheduler();
    timer = std::make_unique<Timer>(scheduler, Globals::userPositionUpdateTimer);
    timer->onTick = [this] { checkIfDestinationHasBeenReached(); };
    elapsedTimer = std::make_unique<Timer>(scheduler, kElapsedTickMs);
    elapsedTimer->onTick = [this] { elapsedTimerTick(); };

    engine_ = std::make_unique<TripEngine>(father.services().arrivalRule);
    // The trip map asks the sensor for the landed interval when it makes it.
    interval_ = std::make_unique<UpdateIntervalPolicy>(Globals::userPositionUpdateTimer);
    initUi();

    addEventListener(Event::REMOVED_FROM_STAGE, [this](Event& e) {
        if (e.target() == this) onRemovedFromStage();
    });
    // Quit ends the process at once: the location service is told to stop on
    // the way out, without waiting for its answer.
    application_ = &Runtime::current().application();
    exitListener_ = application_->addEventListener(Application::EXITING, [this](Event&) {
        if (watching_) stopWatching("the application quits", true);
    });
}

Check::~Check() {
    stopSound();
    if (silenceTask_) Runtime::current().scheduler().cancel(silenceTask_);
    application_->removeEventListener(exitListener_);
}

void Check::initUi() {
    //: The screen's title, a name kept in Italian too.
    title_mc = std::make_unique<Title>(texts_.translate("Check", "Check"));
    addChild(title_mc.get());

    //: Until the first position of the trip has come.
    distanceRemainingLabel =
        std::make_unique<Label>(texts_.translate("Check", "Computing distance..."));
    distanceRemainingLabel->setPosition(kLabelX, kDistanceY);
    addChild(distanceRemainingLabel.get());

    //: Before the trip's first second; later "Elapsed time: " and the time.
    elapsedTimeLabel_ = std::make_unique<Label>(texts_.translate("Check", "Elapsed time: 0"));
    elapsedTimeLabel_->setPosition(kLabelX, kElapsedY);
    addChild(elapsedTimeLabel_.get());

    progressbar_mc = std::make_unique<Progressbar>();
    progressbar_mc->setPosition(kProgressX, kProgressY);
    addChild(progressbar_mc.get());

    //: Button: ends the trip.
    back_btn = std::make_unique<Button>(texts_.translate("Check", "Abort"), kButtonWidth);
    back_btn->setPosition(kAbortX, kButtonY);
    addChild(back_btn.get());
    back_btn->addEventListener(PointerEvent::MOUSE_DOWN, [this](Event&) { abortTravel(); });

    //: Button: centres the map on the user's position.
    findMe_btn = std::make_unique<Button>(texts_.translate("Check", "Find Me"), kButtonWidth);
    findMe_btn->setPosition(kFindMeX, kButtonY);
    addChild(findMe_btn.get());

    debug_txt = std::make_unique<TextField>();
    TextFormat format;
    format.font = QStringLiteral("Droid Sans");
    format.size = 14;
    format.color = QColor(0x8A99A8);
    debug_txt->setFormat(format);
    debug_txt->setAutoSize(TextField::AutoSize::Left);
    debug_txt->setPosition(kLabelX, kDebugY);
    debug_txt->setMouseEnabled(false);
    if (Globals::debug) addChild(debug_txt.get());

    noPosition_mc = std::make_unique<DisplayContainer>();
    noPosition_mc->setPosition(kMapX, kMapY);
    noPosition_mc->setMouseEnabled(false);
    noPosition_mc->setMouseChildren(false);
    noPositionBand_ = std::make_unique<Shape>();
    noPositionBand_->beginFill(QColor(0x005BB5), kBannerAlpha);
    noPositionBand_->drawRect(0, 0, kMapWidth, kBannerHeight);
    noPositionBand_->endFill();
    noPosition_mc->addChild(noPositionBand_.get());
    noPosition_txt = std::make_unique<TextField>();
    TextFormat bannerFormat;
    bannerFormat.font = QStringLiteral("Droid Sans");
    bannerFormat.size = kBannerTextSize;
    bannerFormat.bold = true;
    bannerFormat.align = TextFormat::Align::Center;
    bannerFormat.color = QColor(0xFFFFFF);
    noPosition_txt->setFormat(bannerFormat);
    noPosition_txt->setAutoSize(TextField::AutoSize::Left);
    noPosition_txt->setMouseEnabled(false);
    noPosition_mc->addChild(noPosition_txt.get());
}

// The banner's two texts, chosen like every other text of the screen.
QString Check::noPositionText(int seconds) const {
    //: A band across the trip map while no trusted position comes; %1 is the
    //: elapsed time of the trip at the last one, as the elapsed time shows it.
    return texts_.translate("Check", "No position since %1").arg(timeConverter(seconds));
}

const TextField* Check::noPositionBanner() const {
    return noPosition_mc->parent() ? noPosition_txt.get() : nullptr;
}

AppServices& Check::services() const {
    return father.services();
}

// --- Arriving and leaving ------------------------------------------------------

void Check::transtionIncomplete() {
    if (!mapManager_) {
        mapManager_ =
            std::make_unique<MapManagerForCheckDialog>(*this, kMapX, kMapY, kMapWidth, kMapHeight);
        MapManagerForCheckDialog* trip = mapManager_.get();
        findMe_btn->addEventListener(PointerEvent::MOUSE_DOWN,
                                     [trip](Event& e) { trip->centerMapOnUserPosition(e); });
        zoomIn_mc->addEventListener(PointerEvent::CLICK, [trip](Event& e) { trip->zoomIn(e); });
        zoomOut_mc->addEventListener(PointerEvent::CLICK, [trip](Event& e) { trip->zoomOut(e); });
        // The controller makes its sensor when the map is first ready, in its
        // own listener, which was added before this one.
        trip->map()->addEventListener(MapView::READY, [this](Event&) { listenToSensor(); });
    }
    // Beneath the frame and every control, above the screen's background.
    MapView* map = mapManager_->map();
    if (map->parent() == this) removeChild(map);
    addChildAt(map, childIndex(mapBorder_mc));
    addChild(nuvoleMappa_mc);
    addChild(zoomIn_mc);
    addChild(zoomOut_mc);
    if (noPosition_mc->parent() == this) addChild(noPosition_mc.get());

    debug_txt->setText(QStringLiteral("Navigation: ") + (Globals::isNavigationActive
                                                             ? QStringLiteral("true")
                                                             : QStringLiteral("false")));
    canShowConfirmDialog_ = true;

    if (!Globals::isNavigationActive)
        startNavigation();
    else if (isDestinationReached_)
        addConfirmDialog();

    // Exactly one ring, for the radius and the destination in effect now; the
    // user's marker comes back with the next position report.
    if (mapManager_->isMapReady()) {
        mapManager_->removedFromStage();
        mapManager_->addDestinationMarkerToMap();
    }
}

void Check::transitionOutActions() {
    if (mapManager_ && mapManager_->map()->parent() == this) removeChild(mapManager_->map());
    stopSound();
    // An arrival during the fade-out must not slide its overlay in over the
    // next screen nor fade this screen under the screen manager's hands (that
    // would drop the switch): it waits for the next arrival here.
    canShowConfirmDialog_ = false;
}

void Check::onRemovedFromStage() {
    canShowConfirmDialog_ = false;
    if (mapManager_) mapManager_->removedFromStage();
}

// --- The trip ----------------------------------------------------------------

void Check::startNavigation() {
    Globals::isNavigationActive = true;
    isDestinationReached_ = false;
    if (mapManager_) {
        mapManager_->removedFromStage();
        mapManager_->resetUserMaker();
    }
    distance = -1;
    verdict_ = {};
    engine_ = std::make_unique<TripEngine>(services().arrivalRule, timeScale_);
    engine_->setLeadSeconds(Options::SELECTED_LEAD_SECONDS);
    tripStartMs_ = clockNow();
    askForPositions(
        interval_->follow(*engine_, TripVerdict{}, Options::SELECTED_RADIUS, clockNow()));
    hideNoPositionBanner();
    // Before the map is ready there is no sensor yet: it starts when it is made.
    startWatching();
    setDistanceText(texts_.translate("Check", "Computing distance..."));
    // Both start from a count of 0: every stop is followed by a reset.
    elapsedTimer->start();
    timer->start();
    progressbar_mc->resetBar();
    if (Runtime::current().soundOutput()) (void)loadRingtone();
    services().tripAlerts->tripStarted(Globals::currentDestinationName);
}

// The one place the trip's numbers reach the screen: the engine's verdict at
// the 5 s check sets the distance text, the progress bar and the alarm alike.
void Check::checkIfDestinationHasBeenReached() {
    if (!mapManager_ || !mapManager_->destinationMarker()) return;
    const GeoPoint destination = mapManager_->destinationMarker()->point();
    verdict_ = engine_->check(clockNow(), destination, Options::SELECTED_RADIUS);
    showSignal(verdict_);
    if (verdict_.distanceM < 0) return;
    distance = int(std::trunc(verdict_.distanceM));
    setDistanceText(distanceText(distance));
    if (verdict_.progress >= 0) progressbar_mc->setProgress(verdict_.progress);
    if (verdict_.arrived())
        destinationReached(*verdict_.reason);
    else
        askForPositions(
            interval_->follow(*engine_, verdict_, Options::SELECTED_RADIUS, clockNow()));
}

void Check::listenToSensor() {
    PositionSensor* sensor = mapManager_ ? mapManager_->positionSensor() : nullptr;
    if (!sensor || listening_) return;
    listening_ = true;
    // A replayed track runs faster than the clock: the engine measures its
    // speeds and its silences on the track's time.
    if (auto* replay = dynamic_cast<ReplayPositionSensor*>(sensor)) {
        timeScale_ = replay->speedFactor();
        engine_->setTimeScale(timeScale_);
    }
    // The sensor was asked for the landed interval; a replay's is on its own clock.
    if (timer->running())
        askForPositions(
            interval_->follow(*engine_, TripVerdict{}, Options::SELECTED_RADIUS, clockNow()));
    sensor->onReport = [this](const PositionReport& report) { onPositionReport(report); };
    if (timer->running()) startWatching();
}

void Check::startWatching() {
    PositionSensor* sensor = mapManager_ ? mapManager_->positionSensor() : nullptr;
    if (!sensor || !listening_ || watching_) return;
    watching_ = true;
    reportSinceStart_ = false;
    sensor->start();
    Scheduler& scheduler = Runtime::current().scheduler();
    if (silenceTask_) scheduler.cancel(silenceTask_);
    silenceTask_ = scheduler.schedule(kNoServiceMs, [this] {
        silenceTask_ = 0;
        onSourceSilent();
    });
}

void Check::stopWatching(const char* why, bool exiting) {
    if (!watching_) return;
    watching_ = false;
    if (silenceTask_) Runtime::current().scheduler().cancel(silenceTask_);
    silenceTask_ = 0;
    qCInfo(lcTorvel) << "check: the position source stops:" << why;
    PositionSensor* sensor = mapManager_->positionSensor();
    if (exiting)
        sensor->stopBeforeExit();
    else
        sensor->stop();
}

// No bus, no location service on it, a service that refuses us: every one of
// them looks the same from here, a source that never says anything.
void Check::onSourceSilent() {
    if (!watching_ || reportSinceStart_) return;
    const QString problem = mapManager_->positionSensor()->problem();
    qCWarning(lcTorvel).noquote()
        << "check: no position" << kNoServiceMs / 1000
        << "s after the position source started - the location service does not answer"
        << (problem.isEmpty() ? QString() : QStringLiteral("(%1)").arg(problem));
    //: A band across the trip map when the position source has given nothing
    //: since the trip started watching (no location service, or it refuses).
    showNoPositionBanner(
        texts_.translate("Check", "No position: the location service does not answer"));
    noServiceShown_ = true;
}

void Check::onPositionReport(const PositionReport& report) {
    // The user's marker follows every report, trusted or not, as a map does;
    // the numbers wait for the engine's verdict at the next check.
    if (mapManager_) mapManager_->showUserAt(report.point);
    reportSinceStart_ = true;
    if (noServiceShown_) {
        qCInfo(lcTorvel) << "check: the location service answers";
        hideNoPositionBanner();
    }
    // Only a watched trip listens; afterwards the reports would pile up.
    if (timer->running()) engine_->report(report, clockNow());
}

void Check::askForPositions(int ms) {
    if (mapManager_) mapManager_->requestUpdateInterval(ms);
    // A source that keeps its own rhythm shows it in its fixes; one that
    // follows the request must not count as lost while a fix is not yet due.
    const PositionSensor* sensor = mapManager_ ? mapManager_->positionSensor() : nullptr;
    if (engine_ && sensor && sensor->followsRequestedInterval())
        engine_->setRequestedIntervalMs(std::llround(double(ms) * timeScale_));
}

void Check::showSignal(const TripVerdict& verdict) {
    // Until the first report the band speaks of the service, not the signal.
    if (noServiceShown_) return;
    if (!verdict.signalLost || !verdict.lastTrustedMs) {
        if (noPosition_mc->parent() == this) qCInfo(lcTorvel) << "check: the position is back";
        hideNoPositionBanner();
        return;
    }
    const int seconds = int(std::max<qint64>(0, *verdict.lastTrustedMs - tripStartMs_) / 1000);
    if (noPosition_mc->parent() != this)
        qCInfo(lcTorvel).noquote() << "check: no position since" << timeConverter(seconds);
    showNoPositionBanner(noPositionText(seconds));
}

void Check::showNoPositionBanner(const QString& text) {
    noPosition_txt->setText(text);
    TextFormat format = noPosition_txt->format();
    for (format.size = kBannerTextSize;; --format.size) {
        noPosition_txt->setFormat(format);
        if (noPosition_txt->width() <= kMapWidth - 2 * kBannerMargin ||
            format.size <= kBannerMinTextSize)
            break;
    }
    // Centred in the band, whatever the language and the time.
    noPosition_txt->setPosition((kMapWidth - noPosition_txt->width()) / 2,
                                (kBannerHeight - noPosition_txt->height()) / 2);
    if (noPosition_mc->parent() != this) addChild(noPosition_mc.get());
}

void Check::hideNoPositionBanner() {
    noServiceShown_ = false;
    if (noPosition_mc->parent() == this) removeChild(noPosition_mc.get());
}

QString Check::distanceText(int metres) const {
    //: Before the remaining distance, such as "250 mt" or "1.5 km".
    const QString prefix = texts_.translate("Check", "Distance: ");
    if (metres < 1000) return prefix + QString::number(metres) + QStringLiteral(" mt");
    // The shortest decimal that reads back as the same number: 1, 1.5, 1.25.
    return prefix + QString::number(metres / 1000.0, 'f', QLocale::FloatingPointShortest) +
           QStringLiteral(" km");
}

void Check::setDistanceText(const QString& text) {
    if (TextField* field = distanceRemainingLabel->field()) field->setText(text);
}

void Check::stopTimers() {
    timer->stop();
    timer->reset();
    elapsedTimer->stop();
    elapsedTimer->reset();
}

void Check::destinationReached(ArrivalReason reason) {
    // One line, whatever the rule: the rehearsal tool and the tests read it.
    const QString estimated =
        verdict_.signalLost ? QStringLiteral(" (an estimated distance)") : QString();
    qCInfo(lcTorvel).noquote() << "check: destination reached," << distance << "m, radius"
                               << Options::SELECTED_RADIUS << "m, by"
                               << arrivalReasonName(reason) + estimated;
    hideNoPositionBanner();
    isDestinationReached_ = true;
    stopTimers();
    askForPositions(interval_->rest(QStringLiteral("arrived")));
    stopWatching("arrived");
    playRingtone();
    //: In place of the distance, once the user is within the radius.
    const QString reached = texts_.translate("Check", "Destination has been reached!");
    setDistanceText(reached);
    services().tripAlerts->destinationReached(Globals::currentDestinationName, reached);
    if (canShowConfirmDialog_) addConfirmDialog();
}

void Check::playRingtone() {
    stopSound();
    if (!loadRingtone()) return;
    channel_ = sound_->play(kRingtoneLoops, kRingtoneVolume);
    if (!channel_.isValid())
        qCWarning(lcTorvel).noquote() << "check: could not play" << sound_->path();
}

// Decoding takes milliseconds, too long for the frame the overlay starts in:
// the trip loads the chosen ringtone when it starts, and the arrival decodes
// again only when the choice has changed since (or the first load failed).
bool Check::loadRingtone() {
    SoundOutput* output = Runtime::current().soundOutput();
    if (!output) {
        qCWarning(lcTorvel) << "check: no sound output; the alarm is silent";
        return false;
    }
    if (!sound_) sound_ = std::make_unique<Sound>(*output);
    const QString path = services().mediaDirectory + QLatin1Char('/') +
                         QString::number(Options::SELECTED_RINGTONE) + QStringLiteral(".mp3");
    if (sound_->isLoaded() && sound_->path() == path) return true;
    // The load writes its own failure to the debug log; the arrival goes on silently.
    return sound_->load(path).ok();
}

void Check::stopSound() {
    channel_.stop();
    channel_ = {};
}

void Check::elapsedTimerTick() {
    //: Before the trip's time, such as "05:42" or "1:05:42".
    const QString prefix = texts_.translate("Check", "Elapsed time: ");
    if (TextField* field = elapsedTimeLabel_->field())
        field->setText(prefix + timeConverter(elapsedTimer->currentCount()));
}

QString Check::timeConverter(int seconds) {
    QString text;
    if (seconds >= 3600) text = QString::number(seconds / 3600) + QLatin1Char(':');
    return text + twoDigits(seconds % 3600 / 60) + QLatin1Char(':') + twoDigits(seconds % 60);
}

void Check::abortTravel() {
    Globals::isNavigationActive = false;
    stopTimers();
    askForPositions(interval_->rest(QStringLiteral("the trip was aborted")));
    stopWatching("the trip was aborted");
    services().tripAlerts->tripEnded();
    Event e(RELOAD_HOME_DIALOG);
    dispatchEvent(e);
}

// --- The arrival overlay -------------------------------------------------------

void Check::addConfirmDialog() {
    // Already up (or still leaving after OK): one overlay at a time.
    if (confirmDialog_mc->parent()) return;
    hasListPickingOpened = true;
    Event hide(HIDE_FOOTER_MENU);
    dispatchEvent(hide);
    const double width = Runtime::current().stage().stageWidth();
    confirmDialog_mc->setX(width);
    father.addChild(confirmDialog_mc.get());
    animator().fadeOut(this, kOverlaySeconds, {0, Ease::SineIn, {}});
    animator().to(confirmDialog_mc.get(), kOverlaySeconds, {{Prop::X, 0.0}},
                  {kOverlaySeconds, Ease::SineOut, {}});
}

void Check::removeConfirmDialog() {
    stopSound();
    Globals::isNavigationActive = false;
    services().tripAlerts->tripEnded();
    const double width = Runtime::current().stage().stageWidth();
    animator().to(confirmDialog_mc.get(), kOverlaySeconds, {{Prop::X, -width}},
                  {0, Ease::SineIn, [this] { afterRemoveConfirmDialog(); }});
}

void Check::afterRemoveConfirmDialog() {
    animator().fadeIn(this, kOverlaySeconds, {0, Ease::SineIn, {}});
    hasListPickingOpened = false;
    if (confirmDialog_mc->parent() == &father) father.removeChild(confirmDialog_mc.get());
    Event show(SHOW_FOOTER_MENU);
    dispatchEvent(show);
}
