#pragma once
// Where code reaches art: the ArtCatalogue of the current Runtime, which holds
// the art directory, the parsed files and their pictures. A fresh Runtime
// starts with no directory and nothing cached.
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
