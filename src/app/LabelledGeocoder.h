#pragma once
// Wraps the geocoder that the deployment chose so that answers sharing a name
// come labelled apart, in the interface's language ("Achern (stazione)",
// "Achern (città)"; see qualifySharedNames). The root wraps the services'
// geocoder factory with it, so every screen that looks up places gets texts
// that its list picker can tell apart. Owns the wrapped geocoder; answers
// arrive as the wrapped one delivers them.
#include <functional>
#include <memory>

#include "app/ui/InterfaceTexts.h"
#include "map/geocoding/AddressGeocoder.h"

class LabelledGeocoder final : public AddressGeocoder {
public:
    LabelledGeocoder(std::unique_ptr<AddressGeocoder> inner, InterfaceTexts texts);

    using Factory = std::function<std::unique_ptr<AddressGeocoder>()>;
    // A factory whose geocoders label their answers in the language chosen
    // when each is made. Wrapping twice labels once.
    static Factory labelling(Factory make);

    void geocode(const QString& text) override;

    // The kind's word in `texts`' language: "station", "stop" or "town".
    static QString kindWord(const InterfaceTexts& texts, PlaceKind kind);

private:
    std::unique_ptr<AddressGeocoder> inner_;
    InterfaceTexts texts_;
};
