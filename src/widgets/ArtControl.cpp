/*
 * Holds one art instance and runs the subclass's build() by one of two routes: the added-to-stage
 * listener, or buildAhead() before any attach. Both set built_ first, which keeps a first-attach
 * look from being built twice. Name lookups and placeholder swaps then work on the art's parts.
 */
#include "widgets/ArtControl.h"

#include <vector>

#include "stage/ArtLibrary.h"
#include "core/DebugLog.h"
#include "stage/TextField.h"

ArtControl::ArtControl(const QString& asset, Build when)
    : art_(ArtLibrary::create(asset)), when_(when) {
    setName(asset);
    addChild(art_.get());
    // build() is pure virtual, so the constructor can only arrange for it to run later.
    addEventListener(Event::ADDED_TO_STAGE, [this](Event&) {
        if (built_ && when_ == Build::OnFirstAttach) return;
        built_ = true;
        build();
    });
}

void ArtControl::buildAhead(DisplayObject& root) {
    if (auto* control = dynamic_cast<ArtControl*>(&root);
        control && !control->built_ && control->when_ == Build::OnFirstAttach) {
        control->built_ = true;
        control->build();
    }
    auto* container = dynamic_cast<DisplayContainer*>(&root);
    if (!container) return;
    // A build may add children: the list is read as it is after it.
    const std::vector<DisplayObject*> children = container->children();
    // Looping over a copy lets a child's build change this container's list.
    for (DisplayObject* child : children) buildAhead(*child);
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
    // A missing part was already reported by part().
    if (p && !field)
        qCWarning(lcTorvel).noquote()
            << "widgets:" << art_->name() << "part" << name << "is not a text part";
    return field;
}

void ArtControl::replacePlaceholder(DisplayObject* placeholder, DisplayObject* object) {
    DisplayContainer* into = art_.get();
    int index = into->numChildren();
    if (placeholder) {
        object->setPosition(placeholder->x(), placeholder->y());
        placeholder->setVisible(false);
        if (DisplayContainer* p = placeholder->parent()) {
            into = p;
            index = p->childIndex(placeholder) + 1;
        }
    }
    // A placeholder at index 2 puts the object at 3, just above it; without one it goes on top of
    // the art.
    into->addChildAt(object, index);
}
