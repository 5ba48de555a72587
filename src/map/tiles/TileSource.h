#pragma once
// Where the map view gets its 256-pixel Web Mercator tiles from. The view
// asks for each tile it needs with requestTile(); the source answers later,
// on the thread that owns it (the event thread), with tileReady or
// tileFailed, and never from inside requestTile(), so the view may ask from
// within its own paint or layout code. Asking again for a tile that is still
// on its way adds no work. The source owns its images; the view copies the
// QImage handles it keeps (they share pixels).
#include <QImage>
#include <QObject>
#include <QString>

#include "map/geometry/TileKey.h"

class TileSource : public QObject {
    Q_OBJECT
public:
    explicit TileSource(QObject* parent = nullptr);
    ~TileSource() override;

    virtual void requestTile(const TileKey& key) = 0;
    // The deepest zoom level that has tiles of its own; the view scales up
    // beyond it.
    virtual int maxZoom() const;

protected:
    // Answers later, on this object's thread: never from inside requestTile().
    void postReady(const TileKey& key, const QImage& image);
    void postFailure(const TileKey& key, const QString& reason);

signals:
    void tileReady(const TileKey& key, const QImage& image);
    void tileFailed(const TileKey& key, const QString& reason);
};
