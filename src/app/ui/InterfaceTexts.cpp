/*
 * Maps a language name to a short code, loads that code's compiled catalogue, and answers each
 * lookup from it or with the source text. The folder is shared by the whole process and read only
 * during construction, so set it before making an object.
 */
#include "app/ui/InterfaceTexts.h"

#include <QDir>
#include <QTranslator>
#include <array>

#include "app/ui/dialogs/Options.h"
#include "core/DebugLog.h"

namespace {
QString& catalogueDirectory() {
    static QString directory;
    return directory;
}

struct Catalogue {
    // Refers to the Options string itself, so an entry must not outlive it.
    const QString& language;
    const char* code;
};
}  // namespace

InterfaceTexts::InterfaceTexts(const QString& language) {
    const QString code = codeOf(language);
    if (code.isEmpty()) return;
    auto translator = std::make_unique<QTranslator>();
    // Options::DEU gives "de", hence torvel_de.qm.
    const QString file = QDir(directory()).filePath(QStringLiteral("torvel_%1.qm").arg(code));
    if (!translator->load(file)) {
        qCWarning(lcTorvel).noquote() << "texts: cannot read the" << language << "catalogue" << file
                                      << "- the interface shows the English texts";
        // The local translator is destroyed here and translator_ stays null, so lookups return the
        // source text.
        return;
    }
    translator_ = std::move(translator);
}

// Defaulted here because unique_ptr needs the complete QTranslator type to delete it.
InterfaceTexts::~InterfaceTexts() = default;
InterfaceTexts::InterfaceTexts(InterfaceTexts&&) noexcept = default;
InterfaceTexts& InterfaceTexts::operator=(InterfaceTexts&&) noexcept = default;

QString InterfaceTexts::translate(const char* context, const char* sourceText) const {
    if (translator_) {
        const QString text = translator_->translate(context, sourceText);
        // An empty result means the catalogue lacks this text.
        if (!text.isEmpty()) return text;
    }
    return QString::fromUtf8(sourceText);
}

QString InterfaceTexts::codeOf(const QString& language) {
    // English is the source language: it has no catalogue.
    const std::array<Catalogue, 4> catalogues{
        {{Options::ITA, "it"}, {Options::DEU, "de"}, {Options::FRA, "fr"}, {Options::SPA, "es"}}};
    for (const Catalogue& c : catalogues)
        if (c.language == language) return QString::fromLatin1(c.code);
    return {};
}

void InterfaceTexts::setDirectory(const QString& directory) {
    catalogueDirectory() = directory;
}

QString InterfaceTexts::directory() {
    return catalogueDirectory();
}
