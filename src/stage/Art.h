#pragma once
// One instance of an art asset: the root group of the asset's display objects,
// which it owns. Named parts are found by name anywhere in the asset
// (depth first, document order), as code reaches art by name.
#include <QHash>
#include <memory>
#include <vector>

#include "stage/ArtGroup.h"

class TextField;

class Art : public ArtGroup {
public:
    Art() = default;
    ~Art() override;

    DisplayObject* part(const QString& name) const;
    TextField* textPart(const QString& name) const;
    ArtGroup* groupPart(const QString& name) const;
    bool hasPart(const QString& name) const { return part(name) != nullptr; }

    // Used while the asset is built.
    template <class T>
    T* own(std::unique_ptr<T> object) {
        T* raw = object.get();
        if (!raw->name().isEmpty() && !byName_.contains(raw->name()))
            byName_.insert(raw->name(), raw);
        owned_.push_back(std::move(object));
        return raw;
    }

private:
    std::vector<std::unique_ptr<DisplayObject>> owned_;
    // Parts stay reachable by name even while code has detached them.
    QHash<QString, DisplayObject*> byName_;
};
