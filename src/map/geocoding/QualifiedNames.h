#pragma once
// Tells apart the answers of one search that share a name. A list picker
// reports the row the user tapped by its text, so two answers with one text
// cannot both be chosen. Each answer of a group that shares a name gets a
// qualifier after the name: "NAME (KIND)" when its kind is alone in the
// group, else "NAME (KIND, TOWN)", and a number after the town if even that
// repeats. Its name and the start of its address both change, so it is
// chosen, shown and bookmarked under that text. Answers without a name (an
// online geocoder's) or alone with theirs are left as they are; a second pass
// changes nothing. `kindWord` gives the word for each kind in the
// interface's language.
#include <QList>
#include <QString>
#include <functional>

#include "map/geocoding/GeocodeResult.h"

void qualifySharedNames(QList<GeocodeResult>& results,
                        const std::function<QString(PlaceKind)>& kindWord);
