/*
 * Loads a control's art in the constructor, so subclasses can look up their parts in their own
 * initialisers, and leaves build() to a stage listener, since a virtual call from this constructor
 * would not reach the subclass.
 */
#include "widgets/ArtControl.h"

#include "stage/ArtLibrary.h"
#include "core/DebugLog.h"
#include "stage/TextField.h"

ArtControl::ArtControl(const QString& asset, Build when) : art_(ArtLibrary::create(asset)) {
    setName(asset);
    addChild(art_.get());
    addEventListener(Event::ADDED_TO_STAGE, [this, when](Event&) {
        if (built_ && when == Build::OnFirstAttach) return;
        built_ = true;
        build();
    });
}

ArtControl::~ArtControl() = default;

DisplayObject* ArtControl::part(const QString& name) const {
    DisplayObject* p = art_->part(name);
    if (!p) qCWarning(lcTorvel).noquote() << "widgets:" << art_->name() << "has no part" << name;
    return p;
}

TextField* ArtControl::textPart(const QString& name) const {
    DisplayObject* p = part(name);
    auto* field = dynamic_cast<TextField*>(p);
    // A missing part was already reported by part(), so only one of the wrong type is logged here.
    if (p && !field)
        qCWarning(lcTorvel).noquote()
            << "widgets:" << art_->name() << "part" << name << "is not a text part";
    return field;
}

void ArtControl::replacePlaceholder(DisplayObject* placeholder, DisplayObject* object) {
    DisplayContainer* into = art_.get();
    // With no placeholder the object goes on top of the art, its position untouched; otherwise
    // just above the placeholder, so one at index 2 puts it at 3.
    int index = into->numChildren();
    if (placeholder) {
        object->setPosition(placeholder->x(), placeholder->y());
        placeholder->setVisible(false);
        if (DisplayContainer* p = placeholder->parent()) {
            into = p;
            index = p->childIndex(placeholder) + 1;
        }
    }
    into->addChildAt(object, index);
}
