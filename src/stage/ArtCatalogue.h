#pragma once
// The art of one Runtime: turns an asset name into a fresh Art instance, from
// the SVG file <directory>/<name>.svg, and holds what that costs to repeat:
// each file's parsed form (its parts' renderers, shared by every instance) and
// the rendered pictures of its parts. Named elements become parts: a named
// group with named descendants a container (ArtGroup), another named element a
// drawing (ArtDrawing), and a box marked as text (data-text, or named "field"
// or "*_txt") a TextField with the box's format. data-origin="center" puts a
// part's registration point at its centre. A missing or broken file gives an
// empty Art and a logged warning, so a screen still comes up. Owned by the
// Runtime, which hands its image cache the clock and the tree it serves;
// ArtLibrary reaches the current one. Event thread only.
#include <QHash>
#include <QString>
#include <memory>

#include "stage/Art.h"
#include "stage/ArtImageCache.h"

class ArtCatalogue {
public:
    struct Node;

    ArtCatalogue();
    ~ArtCatalogue();
    ArtCatalogue(const ArtCatalogue&) = delete;
    ArtCatalogue& operator=(const ArtCatalogue&) = delete;

    // Drops every parsed file and picture: they came from the old directory.
    void setDirectory(const QString& directory);
    const QString& directory() const { return directory_; }
    std::unique_ptr<Art> create(const QString& asset);
    bool exists(const QString& asset) const;

    ArtImageCache& images() { return *images_; }

private:
    QString pathOf(const QString& asset) const;
    std::shared_ptr<const Node> load(const QString& asset);

    QString directory_;
    QHash<QString, std::shared_ptr<const Node>> templates_;
    // Shared with the pictures, which may outlive the catalogue and then draw
    // straight from their renderers.
    std::shared_ptr<ArtImageCache> images_ = std::make_shared<ArtImageCache>();
};
