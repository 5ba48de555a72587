#include "stage/Art.h"

#include "stage/TextField.h"

Art::~Art() {
    // Children first, so each part detaches from a parent that still exists.
    while (!owned_.empty()) owned_.pop_back();
}

DisplayObject* Art::part(const QString& name) const {
    return byName_.value(name, nullptr);
}

TextField* Art::textPart(const QString& name) const {
    return dynamic_cast<TextField*>(part(name));
}

ArtGroup* Art::groupPart(const QString& name) const {
    return dynamic_cast<ArtGroup*>(part(name));
}
