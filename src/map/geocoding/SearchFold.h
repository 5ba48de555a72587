#pragma once
// Folds a text for place-name search: lower case, accents and other marks
// dropped ("Forlì" -> "forli"), a few letters that carry no mark spelled out
// ("ß" -> "ss", "ø" -> "o"), and every run of spaces, punctuation or symbols
// turned into one space, trimmed ("Sant'Angelo" -> "sant angelo"). Letters of
// other scripts are kept, lower-cased. A plain free function, used both when
// the gazetteer is indexed and when it is searched, so the two always agree.
#include <QString>
#include <QStringView>

QString foldForSearch(QStringView text);
