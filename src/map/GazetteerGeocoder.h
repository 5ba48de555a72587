#pragma once
// The offline AddressGeocoder: searches the bundled gazetteer (see Gazetteer)
// with no network. The default geocoder, so that a destination can be found
// with no service, key or connection at all.
//
// The data directory is read at the first request, not at construction, so
// making the geocoder costs nothing until the user searches. A directory that
// cannot be read makes every request fail with the reason. Answers are queued
// like every geocoder's.
#include <QString>

#include <memory>

#include "map/AddressGeocoder.h"
#include "map/Gazetteer.h"

class GazetteerGeocoder final : public AddressGeocoder {
public:
    // `dataDirectory` holds places.tsv and countries.tsv.
    explicit GazetteerGeocoder(QString dataDirectory);
    // Shares an index loaded elsewhere (tests, or several geocoders).
    explicit GazetteerGeocoder(std::shared_ptr<const Gazetteer> gazetteer);

    void geocode(const QString& text) override;

    // Loads now if not loaded yet; true if the index is usable.
    bool ensureLoaded();
    QString loadError() const { return loadError_; }

private:
    QString dataDirectory_;
    std::shared_ptr<const Gazetteer> gazetteer_;
    QString loadError_;
    bool triedLoading_ = false;
};
