#pragma once
// The offline AddressGeocoder: searches the bundled gazetteer (see Gazetteer)
// with no network. The default geocoder, so that a destination can be found
// with no service, key or connection at all.
//
// The data directory is read on a worker thread from construction on, so the
// event thread never waits for the index (a third of a second on a desktop);
// texts asked for before it is ready are answered, in order, once it is. A
// directory that cannot be read makes every request fail with the reason.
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
    // `dataDirectory` holds places.tsv and countries.tsv.
    explicit GazetteerGeocoder(QString dataDirectory);
    // Shares an index loaded elsewhere (tests, or several geocoders).
    explicit GazetteerGeocoder(std::shared_ptr<const Gazetteer> gazetteer);
    ~GazetteerGeocoder() override;

    void geocode(const QString& text) override;

    // Waits for the index if it is still loading; fails, with the reason
    // every request is answered, when it cannot be used.
    Result<void> ensureLoaded();

private:
    using Loaded = Result<std::shared_ptr<const Gazetteer>>;
    static Loaded load(const QString& dataDirectory);
    void takeLoaded();
    void answer(const QString& text);

    std::shared_ptr<const Gazetteer> gazetteer_;
    QString loadError_;
    bool loading_ = false;
    QStringList waiting_;
    QFutureWatcher<Loaded> watcher_;
};
