#pragma once
// The offline AddressGeocoder: searches the bundled gazetteer (see Gazetteer)
// with no network. The default geocoder, so that a destination can be found
// with no service, key or connection at all.
//
// The data directory is read on a worker thread from construction on, so the
// event thread never waits for the index (a third of a second on a desktop);
// texts asked for before it is ready are answered, in order, once it is. A
// directory that cannot be read makes every request fail with the reason.
// The stops of the GTFS feeds given join the index on the same worker, so a
// search made while they load waits for them too; a feed that cannot be read
// is logged with the reason and leaves the rest as it would be without it.
// Answers are queued like every geocoder's.
#include <QFutureWatcher>
#include <QString>
#include <QStringList>
#include <memory>

#include "core/Result.h"
#include "map/geocoding/AddressGeocoder.h"
#include "map/geocoding/Gazetteer.h"

class GazetteerGeocoder final : public AddressGeocoder {
public:
    // `dataDirectory` holds places.tsv and countries.tsv; `stopFeeds` are GTFS
    // feeds, .zip files or folders.
    explicit GazetteerGeocoder(QString dataDirectory, QStringList stopFeeds = {});
    // Shares an index loaded elsewhere (tests, or several geocoders).
    explicit GazetteerGeocoder(std::shared_ptr<const Gazetteer> gazetteer);
    ~GazetteerGeocoder() override;

    void geocode(const QString& text) override;

    // Waits for the index if it is still loading; fails, with the reason
    // every request is answered, when it cannot be used.
    Result<void> ensureLoaded();

    // Joins each feed's stops to `gazetteer`, logging what each gave or why it
    // gave nothing. Blocking: for workers and command-line tools.
    static void addStopFeeds(Gazetteer& gazetteer, const QStringList& stopFeeds);

private:
    using Loaded = Result<std::shared_ptr<const Gazetteer>>;
    static Loaded load(const QString& dataDirectory, const QStringList& stopFeeds);
    void takeLoaded();
    void answer(const QString& text);

    std::shared_ptr<const Gazetteer> gazetteer_;
    QString loadError_;
    bool loading_ = false;
    QStringList waiting_;
    QFutureWatcher<Loaded> watcher_;
};
