#pragma once
// The interface texts of one language, from the Qt Linguist catalogue that the
// build compiles from translations/torvel_<code>.ts. Source texts are the English
// texts, one context per screen, so English needs no catalogue and a text that a
// catalogue lacks shows in English.
// Every screen, the footer menu and the overlays make one in their constructors
// from Options::SELECTED_LANGUAGE, so the language is chosen once per run; the
// maker owns it. The catalogues' folder is the one class-level value: the shell
// sets it beside the art's (share/torvel/translations), a test to the build tree's.
#include <QString>
#include <memory>

class QTranslator;

class InterfaceTexts {
public:
    // `language` is a name of the Options language table; anything else, and a
    // catalogue that cannot be read (logged), gives the English texts.
    explicit InterfaceTexts(const QString& language);
    ~InterfaceTexts();
    InterfaceTexts(InterfaceTexts&&) noexcept;
    InterfaceTexts& operator=(InterfaceTexts&&) noexcept;

    // The text of `sourceText` (English) in `context` (the screen), in this language.
    QString translate(const char* context, const char* sourceText) const;

    // True when the texts come from a catalogue, not from the source.
    bool hasCatalogue() const { return translator_ != nullptr; }

    // The catalogue's code ("it", "de", ...); empty for English and unknown names.
    static QString codeOf(const QString& language);

    static void setDirectory(const QString& directory);
    static QString directory();

private:
    std::unique_ptr<QTranslator> translator_;
};
