/*
 * Forwards each call to the ArtCatalogue of the current Runtime and keeps no state itself, so a
 * Runtime must exist first.
 */
#include "stage/ArtLibrary.h"

#include "stage/ArtCatalogue.h"
#include "stage/Runtime.h"

void ArtLibrary::setDirectory(const QString& directory) {
    Runtime::current().art().setDirectory(directory);
}

QString ArtLibrary::directory() {
    return Runtime::current().art().directory();
}

std::unique_ptr<Art> ArtLibrary::create(const QString& asset) {
    return Runtime::current().art().create(asset);
}

bool ArtLibrary::exists(const QString& asset) {
    return Runtime::current().art().exists(asset);
}
