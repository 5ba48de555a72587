#pragma once
// The forms under which a place name is indexed and a typed name is looked
// up, on top of foldForSearch: German abbreviations written out ("Hbf" and
// "Hauptbahnhof", "Bf" and "Bahnhof", "Str." and "Straße" all become one
// word), ä/ö/ü also as ae/oe/ue ("Koeln" finds "Köln"), and the name also
// without its bracketed part ("Frankfurt (Main) Hbf" is found as "Frankfurt
// Hbf"). Plain free functions, so the index and the search always agree.
#include <QString>
#include <QStringList>
#include <QStringView>

// The typed text's form: folded, abbreviations written out.
QString searchForm(QStringView text);
// The same for a text that foldForSearch has already folded.
QString searchFormOfFolded(const QString& folded);
// Every distinct form under which `name` is found; the first is searchForm(name).
QStringList searchForms(QStringView name);
