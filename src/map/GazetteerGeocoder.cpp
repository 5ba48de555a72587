/*
 * Answers place searches from an index read at most once, by the first request and on the thread
 * that makes it. The outcome of that one load stays in members: later requests either search the
 * index or fail with the stored reason.
 */
#include "map/GazetteerGeocoder.h"

#include <QElapsedTimer>

#include "stage/DebugLog.h"

GazetteerGeocoder::GazetteerGeocoder(QString dataDirectory) : dataDirectory_(std::move(dataDirectory)) {}

GazetteerGeocoder::GazetteerGeocoder(std::shared_ptr<const Gazetteer> gazetteer)
    : gazetteer_(std::move(gazetteer)), triedLoading_(true) {
    if (!gazetteer_ || !gazetteer_->isLoaded()) loadError_ = QStringLiteral("the gazetteer is not loaded");
}

bool GazetteerGeocoder::ensureLoaded() {
    if (!triedLoading_) {
        // Set before the load is tried, so that a directory that failed is not read again on every
        // request.
        triedLoading_ = true;
        QElapsedTimer clock;
        clock.start();
        auto gazetteer = std::make_shared<Gazetteer>();
        if (gazetteer->loadDirectory(dataDirectory_, &loadError_)) {
            qCDebug(lcTorvel) << "gazetteer:" << gazetteer->placeCount() << "places loaded in"
                              << clock.elapsed() << "ms," << gazetteer->skippedLines() << "lines skipped";
            gazetteer_ = std::move(gazetteer);
        } else {
            qCWarning(lcTorvel) << "gazetteer: not loaded:" << loadError_;
        }
    }
    return gazetteer_ && gazetteer_->isLoaded();
}

void GazetteerGeocoder::geocode(const QString& text) {
    if (!ensureLoaded()) {
        deliverFailure(loadError_);
        return;
    }
    deliverSuccess(gazetteer_->search(text));
}
