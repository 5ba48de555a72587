#include "app/LabelledGeocoder.h"

#include "app/ui/dialogs/Options.h"
#include "map/geocoding/QualifiedNames.h"

LabelledGeocoder::LabelledGeocoder(std::unique_ptr<AddressGeocoder> inner, InterfaceTexts texts)
    : inner_(std::move(inner)), texts_(std::move(texts)) {
    // The wrapped geocoder already answers on the event thread, never inside
    // geocode(), so its answers are passed on directly.
    inner_->onSuccess = [this](const QList<GeocodeResult>& results) {
        QList<GeocodeResult> labelled = results;
        qualifySharedNames(labelled, [this](PlaceKind kind) { return kindWord(texts_, kind); });
        if (onSuccess) onSuccess(labelled);
    };
    inner_->onFailure = [this](const QString& reason) {
        if (onFailure) onFailure(reason);
    };
}

LabelledGeocoder::Factory LabelledGeocoder::labelling(Factory make) {
    if (!make) return make;
    return [make = std::move(make)]() -> std::unique_ptr<AddressGeocoder> {
        std::unique_ptr<AddressGeocoder> inner = make();
        if (!inner || dynamic_cast<LabelledGeocoder*>(inner.get())) return inner;
        return std::make_unique<LabelledGeocoder>(std::move(inner),
                                                  InterfaceTexts(Options::SELECTED_LANGUAGE));
    };
}

void LabelledGeocoder::geocode(const QString& text) {
    inner_->geocode(text);
}

QString LabelledGeocoder::kindWord(const InterfaceTexts& texts, PlaceKind kind) {
    switch (kind) {
        case PlaceKind::Station:
            //: After the name of a railway station in the list of places found, in brackets, when
            //: another place shares its name.
            return texts.translate("Home", "station");
        case PlaceKind::Stop:
            //: After the name of a bus, tram or metro stop in the list of places found, in
            //: brackets, when another place shares its name.
            return texts.translate("Home", "stop");
        case PlaceKind::Town:
            //: After the name of a town in the list of places found, in brackets, when another
            //: place shares its name.
            return texts.translate("Home", "town");
        case PlaceKind::Unknown:
            break;
    }
    //: After the name of a place of no known kind in the list of places found, in brackets, when
    //: another place shares its name.
    return texts.translate("Home", "place");
}
