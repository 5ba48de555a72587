#pragma once
// Runs the costly part of making a tile (decoding an image, rendering the
// basemap) on worker threads, and hands each result back on the thread that
// owns the queue through finished(), the latest job first. The tile sources own one each; a queue
// that is destroyed waits for the jobs already running and drops the results
// still to be delivered. A job must touch nothing but its own captures.
#include <QImage>
#include <QObject>
#include <QThreadPool>
#include <functional>

#include "map/geometry/TileKey.h"

class TileWorkQueue : public QObject {
    Q_OBJECT
public:
    // A null image means the job failed.
    using Job = std::function<QImage()>;

    explicit TileWorkQueue(int threads, QObject* parent = nullptr);
    ~TileWorkQueue() override;

    void run(const TileKey& key, Job job);

signals:
    void finished(const TileKey& key, const QImage& image);

private:
    QThreadPool pool_;
    int sequence_ = 0;
};
