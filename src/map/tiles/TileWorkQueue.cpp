#include "map/tiles/TileWorkQueue.h"

#include <QMetaObject>
#include <algorithm>

TileWorkQueue::TileWorkQueue(int threads, QObject* parent) : QObject(parent) {
    pool_.setMaxThreadCount(std::max(1, threads));
}

TileWorkQueue::~TileWorkQueue() {
    pool_.clear();
    // Running jobs post their result to this object; Qt discards events
    // posted to an object that is being destroyed, so waiting is enough.
    pool_.waitForDone();
}

void TileWorkQueue::run(const TileKey& key, Job job) {
    // Newest first: a map that pans fast wants the tiles it shows now, not
    // the ones it showed a moment ago. The count wraps long before it could
    // overflow; a wrap reorders a handful of jobs once.
    sequence_ = (sequence_ + 1) & 0x3FFFFFFF;
    pool_.start(
        [this, key, job = std::move(job)] {
            Result<QImage> made = job();
            QImage image = made ? std::move(made).value() : QImage();
            QString failure = made ? QString() : made.error();
            if (failure.isEmpty() && image.isNull()) failure = QStringLiteral("no image");
            QMetaObject::invokeMethod(
                this, [this, key, image, failure] { emit finished(key, image, failure); },
                Qt::QueuedConnection);
        },
        sequence_);
}
