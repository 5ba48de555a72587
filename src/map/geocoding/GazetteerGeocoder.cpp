/*
 * Place searches are answered from an in-memory index that a pool thread builds once. While
 * loading_ is set, geocode only queues texts in waiting_; the watcher's finished signal takes the
 * result over through takeLoaded and then answers the queue in order. ensureLoaded can make the
 * same takeover earlier by blocking. Once loading_ is clear, requests go straight to answer, which
 * delivers search results or the reason kept in loadError_.
 */
#include "map/geocoding/GazetteerGeocoder.h"

#include <QElapsedTimer>
#include <QtConcurrent/QtConcurrentRun>

#include "core/DebugLog.h"
#include "map/geocoding/GtfsFeed.h"

GazetteerGeocoder::GazetteerGeocoder(QString dataDirectory, QStringList stopFeeds)
    : loading_(true) {
    // Connected before setFuture, so that a load which ends at once cannot finish unnoticed.
    QObject::connect(&watcher_, &QFutureWatcher<Loaded>::finished, &watcher_, [this] {
        takeLoaded();
        // The queue is emptied before the first answer, so a geocode call made while answering
        // cannot change the list being walked.
        const QStringList texts = std::exchange(waiting_, {});
        for (const QString& text : texts) answer(text);
    });
    watcher_.setFuture(QtConcurrent::run(&GazetteerGeocoder::load, std::move(dataDirectory),
                                         std::move(stopFeeds)));
}

GazetteerGeocoder::GazetteerGeocoder(std::shared_ptr<const Gazetteer> gazetteer)
    : gazetteer_(std::move(gazetteer)) {
    // A null or unloaded index does not stop construction; the reason is kept, and each request
    // then fails with it.
    if (!gazetteer_ || !gazetteer_->isLoaded())
        loadError_ = QStringLiteral("the gazetteer is not loaded");
}

GazetteerGeocoder::~GazetteerGeocoder() {
    // The watcher dies with us; a load still running only builds an index nobody reads.
    watcher_.disconnect();
}

void GazetteerGeocoder::addStopFeeds(Gazetteer& gazetteer, const QStringList& stopFeeds) {
    for (const QString& path : stopFeeds) {
        QElapsedTimer clock;
        clock.start();
        const Result<GtfsStops> feed = GtfsFeed::load(path);
        if (!feed) {
            qCWarning(lcTorvel) << "stops:" << path << "not read:" << feed.error();
            continue;
        }
        const int merged = gazetteer.addStops(feed->stops);
        qCInfo(lcTorvel).noquote() << QStringLiteral(
                                          "stops: %1: %2 stops read, %3 merged with places "
                                          "already known, %4 bad rows skipped, in %5 ms")
                                          .arg(path)
                                          .arg(feed->stops.size())
                                          .arg(merged)
                                          .arg(feed->badRows)
                                          .arg(clock.elapsed());
    }
}

GazetteerGeocoder::Loaded GazetteerGeocoder::load(const QString& dataDirectory,
                                                  const QStringList& stopFeeds) {
    QElapsedTimer clock;
    clock.start();
    auto gazetteer = std::make_shared<Gazetteer>();
    const Result<void> loaded = gazetteer->loadDirectory(dataDirectory);
    if (!loaded.ok()) {
        qCWarning(lcTorvel) << "gazetteer: not loaded:" << loaded.error();
        return Error{loaded.error()};
    }
    qCDebug(lcTorvel) << "gazetteer:" << gazetteer->placeCount() << "places loaded in"
                      << clock.elapsed() << "ms," << gazetteer->skippedLines() << "lines skipped";
    // Stops are joined while this thread is still the sole owner of the index. From the next line
    // on it is shared as const and no longer changed.
    addStopFeeds(*gazetteer, stopFeeds);
    return std::shared_ptr<const Gazetteer>(std::move(gazetteer));
}

void GazetteerGeocoder::takeLoaded() {
    // After ensureLoaded has taken the result, the finished signal still arrives and calls this
    // again. The flag makes that second call do nothing, and the handler goes on to the queue.
    if (!loading_) return;
    loading_ = false;
    const Loaded loaded = watcher_.future().result();
    if (loaded.ok())
        gazetteer_ = loaded.value();
    else
        loadError_ = loaded.error();
}

Result<void> GazetteerGeocoder::ensureLoaded() {
    // Waiting does not run the finished handler, so the result is taken here by hand. Texts
    // already queued stay in waiting_ until the event loop delivers the signal.
    if (loading_) {
        watcher_.waitForFinished();
        takeLoaded();
    }
    if (!gazetteer_ || !gazetteer_->isLoaded()) return Error{loadError_};
    return {};
}

void GazetteerGeocoder::geocode(const QString& text) {
    if (loading_) {
        waiting_ << text;
        return;
    }
    answer(text);
}

void GazetteerGeocoder::answer(const QString& text) {
    if (!gazetteer_ || !gazetteer_->isLoaded()) {
        deliverFailure(loadError_);
        return;
    }
    deliverSuccess(gazetteer_->search(text));
}
