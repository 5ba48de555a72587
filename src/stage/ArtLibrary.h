#pragma once
// Turns an asset name into a fresh Art instance, from the SVG file
// <directory>/<name>.svg. Each file is parsed once; its parts' renderers are
// shared by every instance. Named elements become parts: a named group with
// named descendants a container (ArtGroup), another named element a drawing
// (ArtDrawing), and a box marked as text (data-text, or named "field" or
// "*_txt") a TextField with the box's format. data-origin="center" puts a part's
// registration point at its centre. A missing or broken file gives an empty Art
// and a logged warning, so a screen still comes up.
#include <QString>
#include <memory>

#include "stage/Art.h"

class ArtLibrary {
public:
    static void setDirectory(const QString& directory);
    static QString directory();
    static std::unique_ptr<Art> create(const QString& asset);
    static bool exists(const QString& asset);
};
