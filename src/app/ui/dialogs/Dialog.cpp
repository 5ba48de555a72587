#include "app/ui/dialogs/Dialog.h"

#include "stage/ArtLibrary.h"

Dialog::Dialog(bool opaque) {
    setCacheAsBitmap(true);
    if (opaque) addArt(QStringLiteral("Background"));
}

// Each piece of art detaches itself when it goes, while this container still exists.
Dialog::~Dialog() = default;

Art* Dialog::addArt(const QString& asset) {
    art_.push_back(ArtLibrary::create(asset));
    Art* art = art_.back().get();
    addChild(art);
    return art;
}
