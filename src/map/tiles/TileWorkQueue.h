#pragma once
// Runs the costly part of making a tile (decoding an image, rendering the
// basemap) on worker threads, and hands each result back on the thread that
// owns the queue through finished(), the latest job first. The tile sources
// own one each; a queue that is destroyed waits for the jobs already running
// and drops the results still to be delivered. A job must touch nothing but
// its own captures (and what they share safely between threads).
#include <QImage>
#include <QObject>
#include <QThreadPool>
#include <functional>

#include "core/Result.h"
#include "map/geometry/TileKey.h"

class TileWorkQueue : public QObject {
    Q_OBJECT
public:
    using Job = std::function<Result<QImage>()>;

    explicit TileWorkQueue(int threads, QObject* parent = nullptr);
    ~TileWorkQueue() override;

    void run(const TileKey& key, Job job);

signals:
    // `failure` is empty when the job made its image.
    void finished(const TileKey& key, const QImage& image, const QString& failure);

private:
    QThreadPool pool_;
    int sequence_ = 0;
};
