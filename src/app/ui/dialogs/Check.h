#pragma once
// The Check screen: runs a trip, shows the remaining distance, the elapsed
// time, the progress and the trip map, and raises the arrival alarm (the
// looping ringtone and the confirmation overlay). A trip goes on while other
// screens are shown: the timers, the sensor and the alarm keep working.
// Every report of the trip map's sensor moves the user's marker and goes to
// the trip engine (src/trip); at each 5 s check the engine's verdict alone
// sets the distance, the progress and the alarm;
// under the full rule the screen also says, in a banner over the map, when no
// trusted position has come for a while, and under either rule when the
// position source has said nothing at all since it started. The sensor runs
// only while a trip is watched: started with the watch (or when the map is
// ready, if the trip began before), stopped at the arrival, at Abort and when
// the application quits.
// The screen manager owns the one instance; the screen owns its controls, its
// two timers, the ringtone, its overlay, the engine of the running trip and,
// from its first arrival, its trip map controller.
#include <QString>
#include <memory>

#include "app/ui/InterfaceTexts.h"
#include "app/ui/dialogs/Dialog.h"
#include "stage/EventDispatcher.h"
#include "stage/Scheduler.h"
#include "stage/sound/SoundChannel.h"
#include "trip/ArrivalRule.h"
#include "trip/TripVerdict.h"

struct AppServices;
class Application;
class Art;
class Button;
class Confirm;
class DisplayContainer;
class Label;
class MapManagerForCheckDialog;
class Progressbar;
class Shape;
class Sound;
class TextField;
class Timer;
class Title;
class Torvel;
class TripEngine;
class UpdateIntervalPolicy;
struct PositionReport;

class Check final : public Dialog {
public:
    static const QString RELOAD_HOME_DIALOG;  // "go_back": Abort was pressed
    static const QString HIDE_FOOTER_MENU;    // "hide_footer": the overlay is coming in
    static const QString SHOW_FOOTER_MENU;    // "show_footer": the overlay has gone

    static constexpr double kOverlaySeconds = 0.4;
    // How long a started position source may stay silent before the screen
    // says the location service does not answer.
    static constexpr int kNoServiceMs = 10000;

    // `father` hosts the arrival overlay, above every screen.
    explicit Check(Torvel& father);
    ~Check() override;

    // True while the arrival overlay is up.
    bool hasListPickingOpened = false;

    void transitionOutActions() override;
    void transtionIncomplete() override;

    // Starts a trip; the arrival hook calls it when no trip is running.
    void startNavigation();

    // The elapsed time of `seconds` as the screen shows it: 00:00 to 59:59,
    // then 1:00:00 on, with no day field.
    static QString timeConverter(int seconds);

    AppServices& services() const;

    // What the screen shows, for tests and tools.
    const Title& title() const { return *title_mc; }
    const Label& distanceLabel() const { return *distanceRemainingLabel; }
    const Label& elapsedTimeLabel() const { return *elapsedTimeLabel_; }
    const Button& abortButton() const { return *back_btn; }
    const Button& findMeButton() const { return *findMe_btn; }
    const Progressbar& progressbar() const { return *progressbar_mc; }
    const Confirm& confirmDialog() const { return *confirmDialog_mc; }
    Confirm& confirmDialog() { return *confirmDialog_mc; }
    const TextField& debugText() const { return *debug_txt; }
    // Over the top of the map while the signal is lost or the location
    // service does not answer; null while hidden.
    const TextField* noPositionBanner() const;
    const TripEngine& tripEngine() const { return *engine_; }
    // The engine's answer at the trip's last check; empty before the first.
    const TripVerdict& lastVerdict() const { return verdict_; }
    DisplayObject* zoomInArt() const { return zoomIn_mc; }
    DisplayObject* zoomOutArt() const { return zoomOut_mc; }
    // None until the first arrival.
    MapManagerForCheckDialog* mapManager() const { return mapManager_.get(); }
    bool isDestinationReached() const { return isDestinationReached_; }
    bool canShowConfirmDialog() const { return canShowConfirmDialog_; }

private:
    void initUi();
    void checkIfDestinationHasBeenReached();
    void destinationReached(ArrivalReason reason);
    void listenToSensor();
    void onPositionReport(const PositionReport& report);
    void askForPositions(int ms);
    void startWatching();
    void stopWatching(const char* why, bool exiting = false);
    void onSourceSilent();
    void showSignal(const TripVerdict& verdict);
    void showNoPositionBanner(const QString& text);
    void hideNoPositionBanner();
    QString noPositionText(int seconds) const;
    void playRingtone();
    bool loadRingtone();
    void stopSound();
    void elapsedTimerTick();
    void addConfirmDialog();
    void removeConfirmDialog();
    void afterRemoveConfirmDialog();
    void abortTravel();
    void onRemovedFromStage();
    void stopTimers();
    QString distanceText(int metres) const;
    void setDistanceText(const QString& text);

    Torvel& father;
    // The language's texts, chosen at construction; the distance and the time are composed with
    // them.
    const InterfaceTexts texts_;
    std::unique_ptr<MapManagerForCheckDialog> mapManager_;
    std::unique_ptr<Timer> timer;
    std::unique_ptr<Timer> elapsedTimer;
    // The last distance the engine gave, in whole metres.
    int distance = -1;
    TripVerdict verdict_;
    bool isDestinationReached_ = false;
    bool canShowConfirmDialog_ = false;

    // One per trip, made at its start with the rule in effect then.
    std::unique_ptr<TripEngine> engine_;
    // Track time per Scheduler time of the sensor (a replay's speed factor).
    double timeScale_ = 1.0;
    bool listening_ = false;
    // The sensor was started for the running trip and not stopped since.
    bool watching_ = false;
    bool reportSinceStart_ = false;
    // The band says the location service does not answer.
    bool noServiceShown_ = false;
    Scheduler::TaskId silenceTask_ = 0;
    Application* application_ = nullptr;
    ListenerId exitListener_ = 0;
    // How often the sensor is asked for a fix, from the engine's view of the
    // trip; kept across trips, as the sensor is.
    std::unique_ptr<UpdateIntervalPolicy> interval_;
    qint64 tripStartMs_ = 0;
    std::unique_ptr<DisplayContainer> noPosition_mc;
    std::unique_ptr<Shape> noPositionBand_;
    std::unique_ptr<TextField> noPosition_txt;

    std::unique_ptr<Confirm> confirmDialog_mc;
    std::unique_ptr<Sound> sound_;
    SoundChannel channel_;

    Art* mapBorder_mc = nullptr;
    Art* nuvoleMappa_mc = nullptr;
    Art* zoomIn_mc = nullptr;
    Art* zoomOut_mc = nullptr;
    std::unique_ptr<Title> title_mc;
    std::unique_ptr<Label> distanceRemainingLabel;
    std::unique_ptr<Label> elapsedTimeLabel_;
    std::unique_ptr<Progressbar> progressbar_mc;
    std::unique_ptr<Button> back_btn;
    std::unique_ptr<Button> findMe_btn;
    std::unique_ptr<TextField> debug_txt;
};
