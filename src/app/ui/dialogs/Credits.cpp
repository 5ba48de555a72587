/*
 * Stacks one art asset over the full-screen background that the base adds first.
 */
#include "app/ui/dialogs/Credits.h"

Credits::Credits() {
    setName(QStringLiteral("Credits"));
    addArt(QStringLiteral("Credits"));
}
