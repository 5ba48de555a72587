#include "map/geocoding/SearchForms.h"

#include <QRegularExpression>

#include "map/geocoding/SearchFold.h"

namespace {

// Words are compared written out, so that the beginning of a long form being
// typed ("Köln Haupt") already finds the station.
QString writtenOut(const QString& word) {
    if (word == QLatin1String("hbf")) return QStringLiteral("hauptbahnhof");
    if (word == QLatin1String("bf") || word == QLatin1String("bhf"))
        return QStringLiteral("bahnhof");
    if (word == QLatin1String("str")) return QStringLiteral("strasse");
    // "Hauptstr." is "Hauptstraße"; a longer word ending so is a street in
    // German names, and no other language's place names are known to end in "str".
    if (word.size() > 3 && word.endsWith(QLatin1String("str"))) return word + QLatin1String("asse");
    return word;
}

QString withUmlautsSpelt(QStringView name) {
    QString out;
    out.reserve(name.size() + 4);
    for (const QChar c : name) {
        switch (c.unicode()) {
            case u'ä':
                out += QLatin1String("ae");
                break;
            case u'ö':
                out += QLatin1String("oe");
                break;
            case u'ü':
                out += QLatin1String("ue");
                break;
            case u'Ä':
                out += QLatin1String("Ae");
                break;
            case u'Ö':
                out += QLatin1String("Oe");
                break;
            case u'Ü':
                out += QLatin1String("Ue");
                break;
            default:
                out += c;
        }
    }
    return out;
}

QString withoutBrackets(QStringView name) {
    static const QRegularExpression bracketed(QStringLiteral("\\([^()]*\\)|\\[[^\\[\\]]*\\]"));
    return name.toString().remove(bracketed);
}

}  // namespace

QString searchFormOfFolded(const QString& folded) {
    if (folded.isEmpty()) return folded;
    QStringList words = folded.split(QLatin1Char(' '));
    for (QString& word : words) word = writtenOut(word);
    return words.join(QLatin1Char(' '));
}

QString searchForm(QStringView text) {
    return searchFormOfFolded(foldForSearch(text));
}

QStringList searchForms(QStringView name) {
    QStringList forms;
    const auto add = [&forms](QStringView text) {
        QString form = searchForm(text);
        if (!form.isEmpty() && !forms.contains(form)) forms << std::move(form);
    };
    const QString bare = withoutBrackets(name);
    for (const QString& variant : {name.toString(), bare}) {
        add(variant);
        add(withUmlautsSpelt(variant));
    }
    return forms;
}
